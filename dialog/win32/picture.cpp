/*
 * Decodes an image held in memory into a bitmap GDI can draw, in three steps through one WIC
 * imaging factory. First the image's first frame is decoded from a memory stream, then it is
 * converted to 32-bit BGR, then it is copied into a top-down DIB section. Any step that fails
 * returns an empty handle, and DecodePicture passes that on, so a caller sees the same empty
 * result for every kind of failure.
 */
#include "dialog/win32/picture.h"

#include <wincodec.h>

#include "dialog/win32/com.h"

namespace kestrin::dialog::win32 {

namespace {

// Only frame 0 is taken, so an image with several frames yields its first one.
ComPtr<IWICBitmapSource> DecodeFrame(IWICImagingFactory& factory, const unsigned char* bytes, std::size_t size) {
    IWICStream* rawStream = nullptr;
    if (FAILED(factory.CreateStream(&rawStream))) return nullptr;
    const ComPtr<IWICStream> stream(rawStream);
    if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size)))) return nullptr;
    IWICBitmapDecoder* rawDecoder = nullptr;
    // With no vendor GUID, WIC picks the decoder from the stream's contents; metadata is read only
    // on demand, and nothing here asks for it.
    if (FAILED(factory.CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &rawDecoder)))
        return nullptr;
    const ComPtr<IWICBitmapDecoder> decoder(rawDecoder);
    IWICBitmapFrameDecode* frame = nullptr;
    if (FAILED(decoder->GetFrame(0, &frame))) return nullptr;
    return ComPtr<IWICBitmapSource>(frame);
}

// GDI draws 32-bit pixels in blue, green, red order.
ComPtr<IWICBitmapSource> AsBgr(IWICImagingFactory& factory, IWICBitmapSource& source) {
    IWICFormatConverter* rawConverter = nullptr;
    if (FAILED(factory.CreateFormatConverter(&rawConverter))) return nullptr;
    ComPtr<IWICFormatConverter> converter(rawConverter);
    // The target format has no palette, so the dither type, palette and alpha threshold given here
    // have no part to play.
    if (FAILED(converter->Initialize(&source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    return ComPtr<IWICBitmapSource>(converter.release());
}

GdiObject<HBITMAP> ToBitmap(IWICBitmapSource& source) {
    UINT width = 0;
    UINT height = 0;
    if (FAILED(source.GetSize(&width, &height)) || width == 0 || height == 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // rows from the top, as WIC copies them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // A null DC is allowed with DIB_RGB_COLORS; `pixels` receives the bitmap's own memory, which
    // CopyPixels then fills directly.
    GdiObject<HBITMAP> bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap) return nullptr;
    // At 32 bits per pixel, each row is width * 4 bytes and already DWORD-aligned, as DIB rows
    // must be. For example, width 3 gives a stride of 12 and a buffer of 12 * height bytes.
    const UINT stride = width * 4;
    // On a failed copy, the bitmap is deleted through GdiObjectDeleter as `bitmap` goes out of
    // scope.
    if (FAILED(source.CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) return nullptr;
    return bitmap;
}

}  // namespace

GdiObject<HBITMAP> DecodePicture(const unsigned char* bytes, std::size_t size) {
    // A new factory is made on each call, and it serves both the decoder and the format converter.
    const auto factory = CreateComObject<IWICImagingFactory>(CLSID_WICImagingFactory);
    if (!factory) return nullptr;
    const auto frame = DecodeFrame(*factory, bytes, size);
    if (!frame) return nullptr;
    const auto bgr = AsBgr(*factory, *frame);
    return bgr ? ToBitmap(*bgr) : nullptr;
}

}  // namespace kestrin::dialog::win32
