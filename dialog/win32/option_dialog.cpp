#include "dialog/option_dialog.h"

#include <windows.h>
#include <windowsx.h>

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "dialog/form_layout.h"
#include "dialog/pictures.h"
#include "dialog/visual_option.h"
#include "dialog/win32/com.h"
#include "dialog/win32/pickers.h"
#include "dialog/win32/picture.h"
#include "platform/windows/native.h"
#include "platform/windows/resources.h"

namespace kestrin::dialog {

namespace {

using platform::win::Narrow;
using platform::win::Widen;
using win32::GdiObject;

using form::ClientHeight;
using form::ClientWidth;
using form::DesignDpi;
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

GdiObject<HFONT> NewFont(int dpi, bool bold, bool italic, bool underline) {
    return GdiObject<HFONT>(::CreateFontW(-::MulDiv(FontPoints, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic,
                                          underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

// A caption drawn straight on the picture, so that the picture shows around its letters.
struct Label {
    std::wstring text;
    form::Bounds designed;  // it grows to the text when a wider font needs more room, unless fitted
    COLORREF color;
    const GdiObject<HFONT>* font;  // one of the window's, made again for each DPI
    // Centred in its designed bounds and cut short with "..." when wider, rather than grown: a
    // name of any length.
    bool fitted = false;
};

// Below the picture between the buttons: the credit line, or the name of an archive chosen
// beforehand in its place.
Label CreditOrArchive(const OptionTexts& texts, const std::optional<ChosenArchive>& archive,
                      const GdiObject<HFONT>& font) {
    if (archive) return {Widen(LabelCaption(archive->name)), form::ArchiveLabel, RGB(0, 0, 0), &font, true};
    return {Widen(LabelCaption(texts.credit)), form::CreditLabel, RGB(0, 0, 0), &font};
}

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(KESTRIN_ICON));
    // The title bar's size, drawn from its own image in the icon rather than shrunk.
    windowClass.hIconSm =
        static_cast<HICON>(::LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(KESTRIN_ICON), IMAGE_ICON,
                                        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    // A second registration in the same process fails harmlessly: the class is already there.
    ::RegisterClassExW(&windowClass);
}

// The option window in Win32: a fixed dialog-border window, centred on the work area, with the
// picture, the two labels painted over it and the two push buttons. Laid out at the DPI of the
// screen, and again at the DPI of each monitor it is moved to.
class Win32OptionWindow final : public OptionWindow {
public:
    Win32OptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive)
        : dpi_(ScreenDpi()),
          picture_(win32::DecodePicture(PictureBytes, PictureSize)),
          creditOrArchive_(CreditOrArchive(texts, archive, boldFont_)),
          webLink_{Widen(LabelCaption(texts.webAddress)), form::WebLink, LinkColor, &boldFont_} {
        RegisterWindowClass(&Win32OptionWindow::WindowProcedure);
        RECT frame = Scaled(RECT{0, 0, ClientWidth, ClientHeight});
        ::AdjustWindowRectEx(&frame, WindowStyle, FALSE, 0);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        window_ = ::CreateWindowExW(0, ClassName, Widen(texts.caption).c_str(), WindowStyle,
                                    work.left + (work.right - work.left - width) / 2,
                                    work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this);
        // Wine without an X display to draw on creates no window.
        if (window_ == nullptr) throw NoDisplay();
        // Created in tab order: Export first.
        exportButton_ = NewButton(form::ExportCaption, ExportId);
        importButton_ = NewButton(form::ImportCaption, ImportId);
        LayOut(dpi_);
    }

    Win32OptionWindow(const Win32OptionWindow&) = delete;
    Win32OptionWindow& operator=(const Win32OptionWindow&) = delete;

    ~Win32OptionWindow() override {
        if (window_ != nullptr) ::DestroyWindow(window_);
    }

    // Runs the window modally on this thread until a completed button or the user closes it.
    void ShowModal(VisualOption& form) {
        form_ = &form;
        ::ShowWindow(window_, SW_SHOW);
        ::SetForegroundWindow(window_);
        ::SetFocus(exportButton_);
        MSG message;
        while (window_ != nullptr && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Tab between the buttons, Space or Enter to press one, Escape to close.
            if (::IsDialogMessageW(window_, &message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        form_ = nullptr;
    }

    std::optional<std::string> ShowArchivePicker(const FileFilter& filter, const std::string& title) override {
        return win32::PickFile(window_, filter, title);
    }

    std::optional<std::string> ShowFolderPicker(const std::string& title) override {
        return win32::PickFolder(window_, title);
    }

    void Close() override { ::DestroyWindow(window_); }

    std::string LinkCaption() const override { return Narrow(webLink_.text); }

    void SetLinkStyle(LinkStyle style) override {
        const GdiObject<HFONT>* font = style == LinkStyle::BoldItalicUnderline ? &hoverFont_ : &boldFont_;
        if (font == webLink_.font) return;
        RECT before = AreaOf(webLink_);
        webLink_.font = font;
        ::InvalidateRect(window_, &before, FALSE);
        const RECT after = AreaOf(webLink_);
        ::InvalidateRect(window_, &after, FALSE);
    }

    // The show command 0 (SW_HIDE) is the one the address has always been opened with; the
    // desktop's handler shows its own window.
    void OpenAddress(const std::string& address) override {
        ::ShellExecuteW(window_, L"open", Widen(address).c_str(), nullptr, nullptr, SW_HIDE);
    }

private:
    RECT Scaled(const form::Bounds& designed) const {
        return Scaled(
            RECT{designed.left, designed.top, designed.left + designed.width, designed.top + designed.height});
    }

    RECT Scaled(RECT designed) const {
        return {::MulDiv(designed.left, dpi_, DesignDpi), ::MulDiv(designed.top, dpi_, DesignDpi),
                ::MulDiv(designed.right, dpi_, DesignDpi), ::MulDiv(designed.bottom, dpi_, DesignDpi)};
    }

    // Placed by LayOut.
    HWND NewButton(const char* caption, int id) {
        return ::CreateWindowExW(
            0, L"BUTTON", Widen(caption).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    }

    // The fonts and the controls' places at `dpi`, the form as designed scaled to it; the frame
    // around them is the caller's.
    void LayOut(int dpi) {
        dpi_ = dpi;
        GdiObject<HFONT> font = NewFont(dpi, false, false, false);
        for (const auto& [button, designed] :
             {std::pair{exportButton_, form::ExportButton}, std::pair{importButton_, form::ImportButton}}) {
            const RECT bounds = Scaled(designed);
            ::SetWindowPos(button, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                           bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
            ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        }
        // The buttons' earlier font goes once they no longer draw with it; the labels find theirs
        // through the members.
        font_ = std::move(font);
        boldFont_ = NewFont(dpi, true, false, false);
        hoverFont_ = NewFont(dpi, true, true, true);
    }

    // Moved to a monitor of another DPI: the layout again, in the frame Windows suggests.
    void DpiChanged(int dpi, const RECT& suggested) {
        LayOut(dpi);
        ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }

    // The area a label takes: its designed bounds at the window's DPI, grown to its text in its
    // font unless the label is fitted to them.
    RECT AreaOf(const Label& label) const {
        if (label.fitted) return Scaled(label.designed);
        const HDC dc = ::GetDC(window_);
        const HGDIOBJ previous = ::SelectObject(dc, label.font->get());
        SIZE text{};
        ::GetTextExtentPoint32W(dc, label.text.c_str(), static_cast<int>(label.text.size()), &text);
        ::SelectObject(dc, previous);
        ::ReleaseDC(window_, dc);
        RECT area = Scaled(label.designed);
        area.right = std::max(area.right, area.left + text.cx);
        area.bottom = std::max(area.bottom, area.top + text.cy);
        return area;
    }

    bool OverLink(POINT point) const {
        const RECT area = AreaOf(webLink_);
        return ::PtInRect(&area, point) != FALSE;
    }

    bool CursorOverLink() const {
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(window_, &point);
        return OverLink(point);
    }

    void Paint() {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(window_, &paint);
        PaintPicture(dc);
        ::SetBkMode(dc, TRANSPARENT);
        for (const Label* label : {&creditOrArchive_, &webLink_}) {
            RECT area = AreaOf(*label);
            const HGDIOBJ previous = ::SelectObject(dc, label->font->get());
            ::SetTextColor(dc, label->color);
            const UINT placing = label->fitted ? DT_CENTER | DT_END_ELLIPSIS : DT_LEFT;
            ::DrawTextW(dc, label->text.c_str(), static_cast<int>(label->text.size()), &area,
                        placing | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            ::SelectObject(dc, previous);
        }
        ::EndPaint(window_, &paint);
    }

    // The picture fills the client area, scaled with it on a high-DPI screen; without one the
    // form's own colour shows.
    void PaintPicture(HDC dc) {
        RECT client{};
        ::GetClientRect(window_, &client);
        if (!picture_) {
            ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            return;
        }
        BITMAP size{};
        ::GetObjectW(picture_.get(), sizeof size, &size);
        const int width = ::MulDiv(size.bmWidth, dpi_, DesignDpi);
        const int height = ::MulDiv(size.bmHeight, dpi_, DesignDpi);
        const HDC source = ::CreateCompatibleDC(dc);
        const HGDIOBJ previous = ::SelectObject(source, picture_.get());
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, 0, 0, width, height, source, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
        ::SelectObject(source, previous);
        ::DeleteDC(source);
        // A frame that Windows suggested at another DPI can leave the client area a few pixels
        // larger than the picture (Wine scales no frame): the form's colour fills the rest.
        const RECT right{width, 0, client.right, client.bottom};
        const RECT below{0, height, width, client.bottom};
        for (const RECT* rest : {&right, &below}) ::FillRect(dc, rest, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    }

    void MouseMoved(POINT point) {
        if (OverLink(point)) {
            if (!hovering_) {
                hovering_ = true;
                // The leave is reported only once asked for, and once per asking.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
                ::TrackMouseEvent(&track);
            }
            form_->OnLinkHover();
        } else {
            MouseLeft();
        }
    }

    // A window that is not a dialog box keeps no keyboard focus across a picker or another
    // program by itself: the button that had it gets it back, the first one at the start.
    void Activated(bool active) {
        if (!active) {
            const HWND focused = ::GetFocus();
            if (focused != nullptr && ::IsChild(window_, focused)) focused_ = focused;
            return;
        }
        ::SetFocus(focused_ != nullptr ? focused_ : exportButton_);
    }

    void MouseLeft() {
        if (!hovering_) return;
        hovering_ = false;
        form_->OnLinkLeave();
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_PAINT: Paint(); return 0;
            case WM_ERASEBKGND: return 1;  // the picture covers all of it
            case WM_COMMAND:
                if (form_ == nullptr) break;
                if (LOWORD(wParam) == ExportId) form_->OnExport();
                if (LOWORD(wParam) == ImportId) form_->OnImport();
                // Escape, through the dialog keys.
                if (LOWORD(wParam) == IDCANCEL) ::DestroyWindow(window_);
                return 0;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT && CursorOverLink()) {
                    ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
                    return TRUE;
                }
                break;
            case WM_MOUSEMOVE:
                if (form_ != nullptr) MouseMoved({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            case WM_MOUSELEAVE:
                if (form_ != nullptr) MouseLeft();
                return 0;
            case WM_LBUTTONDOWN: linkPressed_ = OverLink({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
            case WM_LBUTTONUP:
                // A click is a press and a release both on the link.
                if (form_ != nullptr && linkPressed_ && OverLink({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                    form_->OnLinkClick();
                linkPressed_ = false;
                return 0;
            case WM_ACTIVATE: Activated(LOWORD(wParam) != WA_INACTIVE); return 0;
            // Both halves hold the same DPI: Windows scales evenly.
            case WM_DPICHANGED: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
            case DM_GETDEFID: {
                // Enter, through the dialog keys, presses the button that has the focus.
                const HWND focused = ::GetFocus();
                if (focused != exportButton_ && focused != importButton_) return 0;
                return MAKELRESULT(::GetDlgCtrlID(focused), DC_HASDEFID);
            }
            case WM_DESTROY: window_ = nullptr; return 0;
        }
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<Win32OptionWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->window_ = window;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<Win32OptionWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return self != nullptr && self->window_ == window ? self->Handle(message, wParam, lParam)
                                                          : ::DefWindowProcW(window, message, wParam, lParam);
    }

    int dpi_;
    GdiObject<HFONT> font_;
    GdiObject<HFONT> boldFont_;
    GdiObject<HFONT> hoverFont_;
    GdiObject<HBITMAP> picture_;
    Label creditOrArchive_;
    Label webLink_;
    HWND window_ = nullptr;
    HWND exportButton_ = nullptr;
    HWND importButton_ = nullptr;
    HWND focused_ = nullptr;
    VisualOption* form_ = nullptr;
    bool hovering_ = false;
    bool linkPressed_ = false;
};

}  // namespace

std::optional<Choice> ShowOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive) {
    const win32::ComApartment apartment;
    Win32OptionWindow window(texts, archive);
    VisualOption form(window, archive ? std::optional(archive->path) : std::nullopt);
    window.ShowModal(form);
    return form.Chosen();
}

}  // namespace kestrin::dialog
