#include "dialog/option_dialog.h"

#include <windows.h>
#include <windowsx.h>

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "dialog/form_layout.h"
#include "dialog/pictures.h"
#include "dialog/win32/com.h"
#include "dialog/win32/pickers.h"
#include "dialog/win32/picture.h"
#include "platform/windows/native.h"
#include "platform/windows/resources.h"

namespace kestrin::dialog {

namespace {

using platform::win::Narrow;
using platform::win::Widen;
using win32::TGdiObject;

// The form as designed, in pixels at 96 dots per inch.
constexpr int DesignDpi = 96;
using form::ClientHeight;
using form::ClientWidth;
constexpr int FontPoints = 8;
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr COLORREF LinkColor = RGB(form::LinkRed, 0, 0);
constexpr int ExportId = 101;
constexpr int ImportId = 102;
constexpr wchar_t ClassName[] = L"KestrinOptionWindow";

int ScreenDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

TGdiObject<HFONT> NewFont(int dpi, bool bold, bool italic, bool underline) {
    return TGdiObject<HFONT>(::CreateFontW(-::MulDiv(FontPoints, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic,
                                           underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

// A caption drawn straight on the picture, so that the picture shows around its letters.
struct TLabel {
    std::wstring Text;
    RECT Bounds;  // as designed; it grows to the text when a wider font needs more room
    COLORREF Color;
    HFONT Font;
};

// The area a label takes: its designed bounds, grown to its text in its font.
RECT LabelArea(HWND window, const TLabel& label) {
    const HDC dc = ::GetDC(window);
    const HGDIOBJ previous = ::SelectObject(dc, label.Font);
    SIZE text{};
    ::GetTextExtentPoint32W(dc, label.Text.c_str(), static_cast<int>(label.Text.size()), &text);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    RECT area = label.Bounds;
    area.right = std::max(area.right, area.left + text.cx);
    area.bottom = std::max(area.bottom, area.top + text.cy);
    return area;
}

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(KESTRIN_ICON));
    // The title bar's size, drawn from its own image in the icon rather than shrunk.
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(KESTRIN_ICON),
                                                          IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                          ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    // A second registration in the same process fails harmlessly: the class is already there.
    ::RegisterClassExW(&windowClass);
}

// The option window in Win32: a fixed dialog-border window, centred on the work area, with the
// picture, the two labels painted over it and the two push buttons.
class TWin32OptionWindow final : public TOptionWindow {
public:
    explicit TWin32OptionWindow(const TOptionTexts& texts)
        : FDpi(ScreenDpi()),
          FFont(NewFont(FDpi, false, false, false)),
          FBoldFont(NewFont(FDpi, true, false, false)),
          FHoverFont(NewFont(FDpi, true, true, true)),
          FPicture(win32::DecodePicture(PictureBytes, PictureSize)),
          Label2{Widen(LabelCaption(texts.Credit)), Scaled(form::Label2), RGB(0, 0, 0), FBoldFont.get()},
          lbl_Oskel{Widen(LabelCaption(texts.WebAddress)), Scaled(form::lbl_Oskel), LinkColor,
                    FBoldFont.get()} {
        RegisterWindowClass(&TWin32OptionWindow::WindowProcedure);
        RECT frame = Scaled(RECT{0, 0, ClientWidth, ClientHeight});
        ::AdjustWindowRectEx(&frame, WindowStyle, FALSE, 0);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        FWindow = ::CreateWindowExW(0, ClassName, Widen(texts.Caption).c_str(), WindowStyle,
                                    work.left + (work.right - work.left - width) / 2,
                                    work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this);
        if (FWindow == nullptr) return;
        // Created in tab order: Export first.
        btn_Export = NewButton(form::btn_Export, L"Export", ExportId);
        btn_Import = NewButton(form::btn_Import, L"Import", ImportId);
    }

    TWin32OptionWindow(const TWin32OptionWindow&) = delete;
    TWin32OptionWindow& operator=(const TWin32OptionWindow&) = delete;

    ~TWin32OptionWindow() override {
        if (FWindow != nullptr) ::DestroyWindow(FWindow);
    }

    // Wine without an X display to draw on creates no window.
    bool Created() const { return FWindow != nullptr; }

    // Runs the window modally on this thread until a completed button or the user closes it.
    void ShowModal(TVisualOption& form) {
        FForm = &form;
        ::ShowWindow(FWindow, SW_SHOW);
        ::SetForegroundWindow(FWindow);
        ::SetFocus(btn_Export);
        MSG message;
        while (FWindow != nullptr && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Tab between the buttons, Space or Enter to press one, Escape to close.
            if (::IsDialogMessageW(FWindow, &message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        FForm = nullptr;
    }

    std::optional<std::string> ShowArchivePicker(const TFileFilter& filter, const std::string& title) override {
        return win32::PickFile(FWindow, filter, title);
    }

    std::optional<std::string> ShowFolderPicker(const std::string& title) override {
        return win32::PickFolder(FWindow, title);
    }

    void Hide() override { ::ShowWindow(FWindow, SW_HIDE); }

    void Close() override { ::DestroyWindow(FWindow); }

    std::string LinkCaption() const override { return Narrow(lbl_Oskel.Text); }

    void SetLinkStyle(TLinkStyle style) override {
        const HFONT font = style == TLinkStyle::BoldItalicUnderline ? FHoverFont.get() : FBoldFont.get();
        if (font == lbl_Oskel.Font) return;
        RECT before = LabelArea(FWindow, lbl_Oskel);
        lbl_Oskel.Font = font;
        ::InvalidateRect(FWindow, &before, FALSE);
        const RECT after = LabelArea(FWindow, lbl_Oskel);
        ::InvalidateRect(FWindow, &after, FALSE);
    }

    // The show command 0 (SW_HIDE) is the one the address has always been opened with; the
    // desktop's handler shows its own window.
    void OpenAddress(const std::string& address) override {
        ::ShellExecuteW(FWindow, L"open", Widen(address).c_str(), nullptr, nullptr, SW_HIDE);
    }

private:
    RECT Scaled(const form::TBounds& designed) const {
        return Scaled(RECT{designed.Left, designed.Top, designed.Left + designed.Width, designed.Top + designed.Height});
    }

    RECT Scaled(RECT designed) const {
        return {::MulDiv(designed.left, FDpi, DesignDpi), ::MulDiv(designed.top, FDpi, DesignDpi),
                ::MulDiv(designed.right, FDpi, DesignDpi), ::MulDiv(designed.bottom, FDpi, DesignDpi)};
    }

    HWND NewButton(const form::TBounds& designed, const wchar_t* caption, int id) {
        const RECT bounds = Scaled(designed);
        const HWND button = ::CreateWindowExW(
            0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, bounds.left, bounds.top,
            bounds.right - bounds.left, bounds.bottom - bounds.top, FWindow,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);
        return button;
    }

    bool OverLink(POINT point) const {
        const RECT area = LabelArea(FWindow, lbl_Oskel);
        return ::PtInRect(&area, point) != FALSE;
    }

    bool CursorOverLink() const {
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(FWindow, &point);
        return OverLink(point);
    }

    void Paint() {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(FWindow, &paint);
        PaintPicture(dc);
        ::SetBkMode(dc, TRANSPARENT);
        for (const TLabel* label : {&Label2, &lbl_Oskel}) {
            RECT area = LabelArea(FWindow, *label);
            const HGDIOBJ previous = ::SelectObject(dc, label->Font);
            ::SetTextColor(dc, label->Color);
            ::DrawTextW(dc, label->Text.c_str(), static_cast<int>(label->Text.size()), &area,
                        DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            ::SelectObject(dc, previous);
        }
        ::EndPaint(FWindow, &paint);
    }

    // The picture fills the client area, scaled with it on a high-DPI screen; without one the
    // form's own colour shows.
    void PaintPicture(HDC dc) {
        RECT client{};
        ::GetClientRect(FWindow, &client);
        if (!FPicture) {
            ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            return;
        }
        BITMAP size{};
        ::GetObjectW(FPicture.get(), sizeof size, &size);
        const HDC source = ::CreateCompatibleDC(dc);
        const HGDIOBJ previous = ::SelectObject(source, FPicture.get());
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, 0, 0, ::MulDiv(size.bmWidth, FDpi, DesignDpi), ::MulDiv(size.bmHeight, FDpi, DesignDpi),
                     source, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
        ::SelectObject(source, previous);
        ::DeleteDC(source);
    }

    void MouseMoved(POINT point) {
        if (OverLink(point)) {
            if (!FHovering) {
                FHovering = true;
                // The leave is reported only once asked for, and once per asking.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FWindow, 0};
                ::TrackMouseEvent(&track);
            }
            FForm->lbl_OskelMouseMove();
        } else {
            MouseLeft();
        }
    }

    // A window that is not a dialog box keeps no keyboard focus across a picker or another
    // program by itself: the button that had it gets it back, the first one at the start.
    void Activated(bool active) {
        if (!active) {
            const HWND focused = ::GetFocus();
            if (focused != nullptr && ::IsChild(FWindow, focused)) FFocused = focused;
            return;
        }
        ::SetFocus(FFocused != nullptr ? FFocused : btn_Export);
    }

    void MouseLeft() {
        if (!FHovering) return;
        FHovering = false;
        FForm->lbl_OskelMouseLeave();
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_PAINT: Paint(); return 0;
            case WM_ERASEBKGND: return 1;  // the picture covers all of it
            case WM_COMMAND:
                if (FForm == nullptr) break;
                if (LOWORD(wParam) == ExportId) FForm->btn_ExportClick();
                if (LOWORD(wParam) == ImportId) FForm->btn_ImportClick();
                // Escape, through the dialog keys.
                if (LOWORD(wParam) == IDCANCEL) ::DestroyWindow(FWindow);
                return 0;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT && CursorOverLink()) {
                    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
                    return TRUE;
                }
                break;
            case WM_MOUSEMOVE:
                if (FForm != nullptr) MouseMoved({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            case WM_MOUSELEAVE:
                if (FForm != nullptr) MouseLeft();
                return 0;
            case WM_LBUTTONDOWN: FLinkPressed = OverLink({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
            case WM_LBUTTONUP:
                // A click is a press and a release both on the link.
                if (FForm != nullptr && FLinkPressed && OverLink({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                    FForm->lbl_OskelClick();
                FLinkPressed = false;
                return 0;
            case WM_ACTIVATE: Activated(LOWORD(wParam) != WA_INACTIVE); return 0;
            case DM_GETDEFID: {
                // Enter, through the dialog keys, presses the button that has the focus.
                const HWND focused = ::GetFocus();
                if (focused != btn_Export && focused != btn_Import) return 0;
                return MAKELRESULT(::GetDlgCtrlID(focused), DC_HASDEFID);
            }
            case WM_DESTROY: FWindow = nullptr; return 0;
        }
        return ::DefWindowProcW(FWindow, message, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<TWin32OptionWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->FWindow = window;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<TWin32OptionWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return self != nullptr && self->FWindow == window ? self->Handle(message, wParam, lParam)
                                                          : ::DefWindowProcW(window, message, wParam, lParam);
    }

    int FDpi;
    TGdiObject<HFONT> FFont;
    TGdiObject<HFONT> FBoldFont;
    TGdiObject<HFONT> FHoverFont;
    TGdiObject<HBITMAP> FPicture;
    TLabel Label2;
    TLabel lbl_Oskel;
    HWND FWindow = nullptr;
    HWND btn_Export = nullptr;
    HWND btn_Import = nullptr;
    HWND FFocused = nullptr;
    TVisualOption* FForm = nullptr;
    bool FHovering = false;
    bool FLinkPressed = false;
};

}  // namespace

bool ShowOptionDialog(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption) {
    const win32::TComApartment apartment;
    TWin32OptionWindow window(texts);
    if (!window.Created()) return false;
    TVisualOption form(window, values, std::move(dispatchOption));
    window.ShowModal(form);
    return true;
}

}  // namespace kestrin::dialog
