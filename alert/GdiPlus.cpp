// The GDI+ class layer: each method is one flat call on the native handle.
#include "alert/GdiPlus.h"
#include "skin/system/WindowsVersion.h"

#include <atomic>
#include <cmath>
#include <new>

namespace GF = Gdiplus::DllExports;
using namespace Gdiplus;

namespace {

// Program-wide start-up state.
struct StartupState {
    // GdiplusStartOnce overwrites every field of this input before calling GdiplusStartup, so
    // these initial values never reach GDI+.
    GdiplusStartupInput input{nullptr, FALSE, FALSE};
    // Filled by GdiplusStartup. Its NotificationHook and NotificationUnhook pointers are the only
    // way to reach the hook entry points, and they are set only after a successful start-up.
    GdiplusStartupOutput output{};
    // The start-up token. GdiplusShutdown needs it, so the destructor skips shutdown when started
    // is false and the token was never issued.
    ULONG_PTR token = 0;
    // Issued by NotificationHook and handed back to NotificationUnhook. It is meaningful only
    // while hooked is true.
    ULONG_PTR hookToken = 0;
    // Set only after GdiplusStartup returns Ok, so a failed start-up leaves it false and the next
    // GdiplusStartOnce tries again.
    bool started = false;
    // True only when the hook call returned Ok, so the destructor never unhooks a hook that was
    // not installed.
    bool hooked = false;
    // Runs when the function-local static in State() is destroyed at program exit. It is the only
    // place that calls GdiplusShutdown.
    ~StartupState() {
        // Shut down at program end once no layer object is left (objects still alive keep it running).
        if (!started || live.load() != 0)
            return;
        // The hook is removed before shutdown, and only when both the hook succeeded and the
        // unhook entry point exists.
        if (hooked && output.NotificationUnhook)
            output.NotificationUnhook(hookToken);
        // Reached only when start-up succeeded and the live count is exactly zero. A nonzero count
        // leaves GDI+ running so that later deletes of surviving wrappers do not call into a
        // shut-down library.
        GdiplusShutdown(token);
    }
    // Raised by every TGdiplusBase constructor and lowered by every destructor. Being atomic,
    // counts made on several threads stay consistent, and the destructor reads it with a single
    // load.
    std::atomic<long> live{0};
};

// The one StartupState of the program. As a function-local static it is built on the first call,
// even from static initialisers or operator new, and its construction is thread-safe under C++11.
StartupState& State() {
    static StartupState state;
    return state;
}

// Before Vista the notification hook must be run by hand; the version comes from the seam like every other check.
bool OlderThanVista() {
    // Both start at 0. If GetWindowsVersion leaves them unset, major 0 makes the check below
    // report an older system.
    int major = 0, minor = 0;
    GetWindowsVersion(major, minor);
    // Vista is major version 6. For example 5.1 gives true (hook needed) and 6.1 gives false.
    return major < 6;
}

}  // namespace

// Idempotent: once started it returns true at once. A failed attempt changes only the input
// fields, so any later call, including the ones in operator new, simply retries.
bool GdiplusStartOnce() {
    StartupState& s = State();
    if (s.started)
        return true;
    // The background thread is suppressed; before Vista its work is done through the notification hook.
    s.input.GdiplusVersion = 1;
    s.input.DebugEventCallback = nullptr;
    // With the background thread suppressed, GDI+ expects its notification hook to be driven
    // instead; the code below installs that hook only on pre-Vista systems.
    s.input.SuppressBackgroundThread = TRUE;
    s.input.SuppressExternalCodecs = FALSE;
    // On failure, token and output are not used. started stays false, and neither shutdown nor
    // unhook will be attempted.
    if (GdiplusStartup(&s.token, &s.input, &s.output) != Ok)
        return false;  // no hook entry points without a start-up: the layer's calls then fail with their status
    // Marked before the hook attempt, so a failing hook still leaves GDI+ counted as started and
    // shut down at exit.
    s.started = true;
    // Hooks only when the system is older than Vista and start-up supplied the entry point. hooked
    // records whether NotificationHook actually returned Ok.
    if (OlderThanVista() && s.output.NotificationHook)
        s.hooked = s.output.NotificationHook(&s.hookToken) == Ok;
    return true;
}

// Reports only whether start-up has succeeded; it does not try to start.
bool GdiplusStarted() {
    return State().started;
}

// The number of layer objects alive right now. The exit-time shutdown happens only when this is 0.
long GdiplusLiveObjects() {
    return State().live.load();
}

// ColorToRGB first resolves system colours such as clBtnFace to real RGB. TColor keeps red in the
// low byte while ARGB keeps it in bits 16–23, so the channels are swapped and alpha is forced
// opaque. Example: 0xBBA9A2 gives R 0xA2, G 0xA9, B 0xBB, which becomes 0xFFA2A9BB.
ARGB GdiplusArgb(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

// ---- Base ----------------------------------------------------------------------------------------------------------
void* TGdiplusBase::operator new(std::size_t size) {
    // Objects need a started GDI+; some gdiplus.dll builds allocate before start-up too, so start on demand here.
    GdiplusStartOnce();
    // Layer objects live in GDI+'s own heap. Their memory must therefore be released by GdipFree
    // in operator delete, never by the global delete.
    void* p = GF::GdipAlloc(size);
    // A second try happens only when the first allocation failed and a fresh start-up attempt now
    // reports success.
    if (!p && GdiplusStartOnce())
        p = GF::GdipAlloc(size);
    // operator new must not return null, so a failed allocation becomes std::bad_alloc. GetImage
    // relies on that by catching it.
    if (!p)
        throw std::bad_alloc();
    return p;
}

// Deleting a null pointer is a no-op, matching the usual operator delete contract.
void TGdiplusBase::operator delete(void* p) noexcept {
    if (p)
        GF::GdipFree(p);
}

// Every layer object, including one built from a failed native call, counts as live until
// destroyed.
TGdiplusBase::TGdiplusBase() {
    ++State().live;
}

// Lowering the count is what lets the exit-time shutdown run once the last object is gone.
TGdiplusBase::~TGdiplusBase() {
    --State().live;
}

// Records the status on the object through SetStatus and returns it, so callers can test the
// result directly or query it later.
#define KEEP(call) return SetStatus(call)

// ---- Image ---------------------------------------------------------------------------------------------------------
TGPImage::TGPImage(const wchar_t* fileName, bool icm) {
    // The ICM variant applies the image's embedded colour profile. The load result is kept
    // separately in loadStatus as well as recorded as the current status.
    loadStatus =
        icm ? GF::GdipLoadImageFromFileICM(fileName, &nativeImage) : GF::GdipLoadImageFromFile(fileName, &nativeImage);
    SetStatus(loadStatus);
}

// Same as the file constructor, but reads from a COM stream supplied by the caller.
TGPImage::TGPImage(IStream* stream, bool icm) {
    loadStatus =
        icm ? GF::GdipLoadImageFromStreamICM(stream, &nativeImage) : GF::GdipLoadImageFromStream(stream, &nativeImage);
    SetStatus(loadStatus);
}

// A failed load leaves nativeImage null, and nothing is disposed then.
TGPImage::~TGPImage() {
    if (nativeImage)
        GF::GdipDisposeImage(nativeImage);
}

// Maps the native raw-format GUID to the layer's enum. A failed query or an unlisted format both
// give ifUndefined.
TGPImageFormat TGPImage::GetFormat() {
    GUID g{};
    if (SetStatus(GF::GdipGetImageRawFormat(nativeImage, &g)) != Ok)
        return ifUndefined;
    // The published GDI+ image-format GUIDs: b96b3cXX-0728-11d3-9d7b-0000f81ef32e.
    static const struct {
        unsigned long first;
        TGPImageFormat format;
    } kFormats[] = {{0xb96b3caa, ifMemoryBMP}, {0xb96b3cab, ifBMP}, {0xb96b3cac, ifEMF}, {0xb96b3cad, ifWMF},
                    {0xb96b3cae, ifJPEG},      {0xb96b3caf, ifPNG}, {0xb96b3cb0, ifGIF}, {0xb96b3cb1, ifTIFF},
                    {0xb96b3cb2, ifEXIF},      {0xb96b3cb5, ifIcon}};
    // A linear scan of ten entries. The first full GUID match wins.
    for (const auto& f : kFormats) {
        const GUID id = {f.first, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        if (IsEqualGUID(g, id))
            return f.format;
    }
    // Formats such as a GUID outside the table end up here.
    return ifUndefined;
}

// Returns 0 when the query fails; the failure is still visible through the recorded status.
UINT TGPImage::GetWidth() {
    UINT w = 0;
    SetStatus(GF::GdipGetImageWidth(nativeImage, &w));
    return w;
}

UINT TGPImage::GetHeight() {
    UINT h = 0;
    SetStatus(GF::GdipGetImageHeight(nativeImage, &h));
    return h;
}

// PixelFormatUndefined is returned on failure.
PixelFormat TGPImage::GetPixelFormat() {
    PixelFormat f = PixelFormatUndefined;
    SetStatus(GF::GdipGetImagePixelFormat(nativeImage, &f));
    return f;
}

// Both thumbnail callback arguments are null, so no abort callback is used. The returned object is
// new and owned by the caller.
TGPImage* TGPImage::GetThumbnailImage(UINT width, UINT height) {
    GpImage* thumb = nullptr;
    if (SetStatus(GF::GdipGetImageThumbnail(nativeImage, width, height, &thumb, nullptr, nullptr)) != Ok)
        return nullptr;
    // Wrapped through the handle-and-status constructor, so the new object takes over the native
    // thumbnail.
    return new TGPImage(thumb, Ok);
}

// The encoder CLSID selects the output format; params may be null for the encoder's defaults.
TGPStatus TGPImage::Save(const wchar_t* fileName, const CLSID* encoder, const EncoderParameters* params) {
    KEEP(GF::GdipSaveImageToFile(nativeImage, fileName, encoder, params));
}

TGPStatus TGPImage::Save(IStream* stream, const CLSID* encoder, const EncoderParameters* params) {
    KEEP(GF::GdipSaveImageToStream(nativeImage, stream, encoder, params));
}

// Adds a frame to a multi-frame file started by an earlier Save with a multi-frame encoder
// parameter.
TGPStatus TGPImage::SaveAdd(const EncoderParameters* params) {
    KEEP(GF::GdipSaveAdd(nativeImage, params));
}

TGPStatus TGPImage::RotateFlip(RotateFlipType type) {
    KEEP(GF::GdipImageRotateFlip(nativeImage, type));
}

// ---- Brushes -------------------------------------------------------------------------------------------------------
TGPBrush::~TGPBrush() {
    // A brush whose creation failed has a null handle and is not deleted.
    if (nativeBrush)
        GF::GdipDeleteBrush(nativeBrush);
}

// b stays null when creation fails. The null handle then makes the destructor skip deletion, and
// the failure remains in the status.
TGPSolidBrush::TGPSolidBrush(ARGB color) {
    GpSolidFill* b = nullptr;
    SetStatus(GF::GdipCreateSolidFill(color, &b));
    nativeBrush = b;
}

TGPHatchBrush::TGPHatchBrush(HatchStyle style, ARGB fore, ARGB back) {
    GpHatch* b = nullptr;
    SetStatus(GF::GdipCreateHatchBrush(style, fore, back, &b));
    nativeBrush = b;
}

// The cast is valid because this class's constructor created the handle as a hatch brush.
// HatchStyleHorizontal is returned if the query fails.
HatchStyle TGPHatchBrush::GetHatchStyle() {
    HatchStyle s = HatchStyleHorizontal;
    SetStatus(GF::GdipGetHatchStyle(static_cast<GpHatch*>(nativeBrush), &s));
    return s;
}

// Returns 0, a fully transparent black, when the query fails.
ARGB TGPHatchBrush::GetForegroundColor() {
    ARGB c = 0;
    SetStatus(GF::GdipGetHatchForegroundColor(static_cast<GpHatch*>(nativeBrush), &c));
    return c;
}

ARGB TGPHatchBrush::GetBackgroundColor() {
    ARGB c = 0;
    SetStatus(GF::GdipGetHatchBackgroundColor(static_cast<GpHatch*>(nativeBrush), &c));
    return c;
}

// Declares the local b, lets the creation call write into it, records the status and stores the
// handle. Because it declares a variable, each constructor body can use it only once.
#define LINE_BRUSH(call)         \
    GpLineGradient* b = nullptr; \
    SetStatus(call);             \
    nativeBrush = b

// Every linear-gradient constructor uses WrapModeTile, so areas beyond the end points repeat the
// gradient.
TGPLinearGradientBrush::TGPLinearGradientBrush(const PointF& p1, const PointF& p2, ARGB c1, ARGB c2) {
    LINE_BRUSH(GF::GdipCreateLineBrush(&p1, &p2, c1, c2, WrapModeTile, &b));
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const Gdiplus::Point& p1, const Gdiplus::Point& p2, ARGB c1, ARGB c2) {
    LINE_BRUSH(GF::GdipCreateLineBrushI(&p1, &p2, c1, c2, WrapModeTile, &b));
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const RectF& r, ARGB c1, ARGB c2, LinearGradientMode mode) {
    LINE_BRUSH(GF::GdipCreateLineBrushFromRect(&r, c1, c2, mode, WrapModeTile, &b));
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const Gdiplus::Rect& r, ARGB c1, ARGB c2, LinearGradientMode mode) {
    LINE_BRUSH(GF::GdipCreateLineBrushFromRectI(&r, c1, c2, mode, WrapModeTile, &b));
}
// The angle overload tilts the gradient within the rectangle; scalable is passed on as GDI+'s
// isAngleScalable.
TGPLinearGradientBrush::TGPLinearGradientBrush(const RectF& r, ARGB c1, ARGB c2, float angle, bool scalable) {
    LINE_BRUSH(GF::GdipCreateLineBrushFromRectWithAngle(&r, c1, c2, angle, scalable, WrapModeTile, &b));
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const Gdiplus::Rect& r, ARGB c1, ARGB c2, float angle, bool scalable) {
    LINE_BRUSH(GF::GdipCreateLineBrushFromRectWithAngleI(&r, c1, c2, angle, scalable, WrapModeTile, &b));
}

// Turns gamma correction of the blend on or off.
TGPStatus TGPLinearGradientBrush::SetGammaCorrection(bool use) {
    KEEP(GF::GdipSetLineGammaCorrection(static_cast<GpLineGradient*>(nativeBrush), use));
}

// colors and positions must each hold count entries. GDI+ expects the positions to run from 0 to
// 1.
TGPStatus TGPLinearGradientBrush::SetInterpolationColors(const ARGB* colors, const float* positions, int count) {
    KEEP(GF::GdipSetLinePresetBlend(static_cast<GpLineGradient*>(nativeBrush), colors, positions, count));
}

// The same pattern as LINE_BRUSH, for texture handles.
#define TEXTURE(call)       \
    GpTexture* b = nullptr; \
    SetStatus(call);        \
    nativeBrush = b

// image must not be null, since its handle is read unconditionally.
TGPTextureBrush::TGPTextureBrush(TGPImage* image, WrapMode mode) {
    TEXTURE(GF::GdipCreateTexture(image->Native(), mode, &b));
}
TGPTextureBrush::TGPTextureBrush(TGPImage* image, WrapMode mode, const RectF& s) {
    // The rectangle selects the part of the image that forms the texture, in float coordinates.
    TEXTURE(GF::GdipCreateTexture2(image->Native(), mode, s.X, s.Y, s.Width, s.Height, &b));
}
TGPTextureBrush::TGPTextureBrush(TGPImage* image, WrapMode mode, const Gdiplus::Rect& s) {
    TEXTURE(GF::GdipCreateTexture2I(image->Native(), mode, s.X, s.Y, s.Width, s.Height, &b));
}
// The attributes may be null. The IA variants take no wrap mode argument.
TGPTextureBrush::TGPTextureBrush(TGPImage* image, const RectF& s, TGPImageAttributes* a) {
    TEXTURE(GF::GdipCreateTextureIA(image->Native(), a ? a->Native() : nullptr, s.X, s.Y, s.Width, s.Height, &b));
}
TGPTextureBrush::TGPTextureBrush(TGPImage* image, const Gdiplus::Rect& s, TGPImageAttributes* a) {
    TEXTURE(GF::GdipCreateTextureIAI(image->Native(), a ? a->Native() : nullptr, s.X, s.Y, s.Width, s.Height, &b));
}

// Valid only because every constructor of this class creates a texture handle. It is undefined
// again after GetImage.
#define TEX static_cast<GpTexture*>(nativeBrush)
TGPStatus TGPTextureBrush::ResetTransform() {
    KEEP(GF::GdipResetTextureTransform(TEX));
}
TGPStatus TGPTextureBrush::TranslateTransform(float dx, float dy, MatrixOrder order) {
    KEEP(GF::GdipTranslateTextureTransform(TEX, dx, dy, order));
}
TGPStatus TGPTextureBrush::ScaleTransform(float sx, float sy, MatrixOrder order) {
    KEEP(GF::GdipScaleTextureTransform(TEX, sx, sy, order));
}
TGPStatus TGPTextureBrush::RotateTransform(float angle, MatrixOrder order) {
    KEEP(GF::GdipRotateTextureTransform(TEX, angle, order));
}
TGPStatus TGPTextureBrush::SetWrapMode(WrapMode mode) {
    KEEP(GF::GdipSetTextureWrapMode(TEX, mode));
}
// WrapModeTile is returned if the query fails.
WrapMode TGPTextureBrush::GetWrapMode() {
    WrapMode m = WrapModeTile;
    SetStatus(GF::GdipGetTextureWrapMode(TEX, &m));
    return m;
}
// Returns a new wrapper that owns the native image handed out by GDI+, or null on failure.
TGPImage* TGPTextureBrush::GetImage() {
    GpImage* image = nullptr;
    if (SetStatus(GF::GdipGetTextureImage(TEX, &image)) != Ok)
        return nullptr;
    try {
        // Allocation goes through the layer's operator new, which throws bad_alloc rather than
        // returning null.
        return new TGPImage(image, Ok);
    } catch (const std::bad_alloc&) {
        // Without this, the native image obtained above would leak, because no wrapper exists to
        // dispose it.
        GF::GdipDisposeImage(image);  // no object could take it
        return nullptr;
    }
}
#undef TEX

// ---- Pen -----------------------------------------------------------------------------------------------------------
TGPPen::TGPPen(ARGB color, float width) {
    // Pen widths are in world units, so the graphics' transform scales them.
    SetStatus(GF::GdipCreatePen1(color, width, UnitWorld, &nativePen));
}
TGPPen::TGPPen(TGPBrush* brush, float width) {
    // The brush must not be null; its handle is read directly.
    SetStatus(GF::GdipCreatePen2(brush->Native(), width, UnitWorld, &nativePen));
}
TGPPen::~TGPPen() {
    if (nativePen)
        GF::GdipDeletePen(nativePen);
}
// PenTypeUnknown is returned if the query fails.
PenType TGPPen::GetPenType() {
    PenType t = PenTypeUnknown;
    SetStatus(GF::GdipGetPenFillType(nativePen, &t));
    return t;
}
// Hands out a new plain TGPBrush, owned by the caller, for the pen's fill. Null is returned for an
// unknown type or a failed fetch.
TGPBrush* TGPPen::GetBrush() {
    const PenType type = GetPenType();
    GpBrush* b = nullptr;
    // The short circuit skips the fetch entirely when the type is unknown.
    if (type == PenTypeUnknown || SetStatus(GF::GdipGetPenBrushFill(nativePen, &b)) != Ok)
        return nullptr;
    switch (type) {
        case PenTypeSolidColor:
        case PenTypeHatchFill:
        case PenTypeTextureFill:
        case PenTypePathGradient:
        case PenTypeLinearGradient:
            // Every known fill type is wrapped as the base class, so type-specific getters of the
            // subclasses are not available on the result.
            return new TGPBrush(b, Ok);
        default:
            // Any type value not listed is released here, so the fetched handle is not leaked when
            // no wrapper takes it.
            GF::GdipDeleteBrush(b);
            return nullptr;
    }
}
TGPStatus TGPPen::SetBrush(TGPBrush* brush) {
    KEEP(GF::GdipSetPenBrushFill(nativePen, brush->Native()));
}
DashStyle TGPPen::GetDashStyle() {
    DashStyle s = DashStyleSolid;
    SetStatus(GF::GdipGetPenDashStyle(nativePen, &s));
    return s;
}
TGPStatus TGPPen::SetDashStyle(DashStyle style) {
    KEEP(GF::GdipSetPenDashStyle(nativePen, style));
}
TGPStatus TGPPen::SetEndCap(LineCap cap) {
    KEEP(GF::GdipSetPenEndCap(nativePen, cap));
}

// ---- Matrix --------------------------------------------------------------------------------------------------------
TGPMatrix::TGPMatrix() {
    // Starts as the identity matrix.
    SetStatus(GF::GdipCreateMatrix(&nativeMatrix));
}
TGPMatrix::TGPMatrix(float m11, float m12, float m21, float m22, float dx, float dy) {
    SetStatus(GF::GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &nativeMatrix));
}
// Builds the matrix that maps rect onto the parallelogram given by three destination points
// (upper-left, upper-right, lower-left).
TGPMatrix::TGPMatrix(const RectF& rect, const PointF* dstplg) {
    SetStatus(GF::GdipCreateMatrix3(&rect, dstplg, &nativeMatrix));
}
TGPMatrix::TGPMatrix(const Gdiplus::Rect& rect, const Gdiplus::Point* dstplg) {
    SetStatus(GF::GdipCreateMatrix3I(&rect, dstplg, &nativeMatrix));
}
TGPMatrix::~TGPMatrix() {
    if (nativeMatrix)
        GF::GdipDeleteMatrix(nativeMatrix);
}
// The copy is independent and owned by the caller; null is returned if cloning fails.
TGPMatrix* TGPMatrix::Clone() {
    GpMatrix* m = nullptr;
    if (SetStatus(GF::GdipCloneMatrix(nativeMatrix, &m)) != Ok)
        return nullptr;
    return new TGPMatrix(m);
}
// m must have room for six floats in the order m11, m12, m21, m22, dx, dy.
TGPStatus TGPMatrix::GetElements(float* m) {
    KEEP(GF::GdipGetMatrixElements(nativeMatrix, m));
}
TGPStatus TGPMatrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy) {
    KEEP(GF::GdipSetMatrixElements(nativeMatrix, m11, m12, m21, m22, dx, dy));
}
// Element 4 is dx. A failed read gives 0.
float TGPMatrix::OffsetX() {
    float m[6];
    return GetElements(m) == Ok ? m[4] : 0.0f;
}
// Element 5 is dy. A failed read gives 0.
float TGPMatrix::OffsetY() {
    float m[6];
    return GetElements(m) == Ok ? m[5] : 0.0f;
}
TGPStatus TGPMatrix::Multiply(TGPMatrix* m, MatrixOrder order) {
    KEEP(GF::GdipMultiplyMatrix(nativeMatrix, m->nativeMatrix, order));
}
TGPStatus TGPMatrix::Translate(float x, float y, MatrixOrder order) {
    KEEP(GF::GdipTranslateMatrix(nativeMatrix, x, y, order));
}
TGPStatus TGPMatrix::Scale(float x, float y, MatrixOrder order) {
    KEEP(GF::GdipScaleMatrix(nativeMatrix, x, y, order));
}
TGPStatus TGPMatrix::Rotate(float angle, MatrixOrder order) {
    KEEP(GF::GdipRotateMatrix(nativeMatrix, angle, order));
}
// Rotates about c instead of the origin by wrapping the rotation in two opposite translations. The
// order of the three calls depends on MatrixOrder, so that points are always moved by −c, rotated,
// then moved back. Example: rotating 90° about (10,0) maps (20,0) to (10,0), then (0,10), then
// (10,10).
TGPStatus TGPMatrix::RotateAt(float angle, const PointF& c, MatrixOrder order) {
    // Prepended steps take effect on points in reverse call order, so the +c translation is issued
    // first.
    if (order == MatrixOrderPrepend) {
        GF::GdipTranslateMatrix(nativeMatrix, c.X, c.Y, order);
        GF::GdipRotateMatrix(nativeMatrix, angle, order);
        // Only the status of this final translation is recorded and returned.
        KEEP(GF::GdipTranslateMatrix(nativeMatrix, -c.X, -c.Y, order));
    }
    // Appended steps apply in call order, so the −c translation comes first.
    GF::GdipTranslateMatrix(nativeMatrix, -c.X, -c.Y, order);
    GF::GdipRotateMatrix(nativeMatrix, angle, order);
    KEEP(GF::GdipTranslateMatrix(nativeMatrix, c.X, c.Y, order));
}
TGPStatus TGPMatrix::Shear(float x, float y, MatrixOrder order) {
    KEEP(GF::GdipShearMatrix(nativeMatrix, x, y, order));
}
// A singular matrix cannot be inverted; IsInvertible can be checked first.
TGPStatus TGPMatrix::Invert() {
    KEEP(GF::GdipInvertMatrix(nativeMatrix));
}
TGPStatus TGPMatrix::TransformPoints(PointF* p, int n) {
    KEEP(GF::GdipTransformMatrixPoints(nativeMatrix, p, n));
}
TGPStatus TGPMatrix::TransformPoints(Gdiplus::Point* p, int n) {
    KEEP(GF::GdipTransformMatrixPointsI(nativeMatrix, p, n));
}
// Vector transforms apply only the linear part and ignore dx and dy.
TGPStatus TGPMatrix::TransformVectors(PointF* p, int n) {
    KEEP(GF::GdipVectorTransformMatrixPoints(nativeMatrix, p, n));
}
TGPStatus TGPMatrix::TransformVectors(Gdiplus::Point* p, int n) {
    KEEP(GF::GdipVectorTransformMatrixPointsI(nativeMatrix, p, n));
}
// The native BOOL is narrowed to bool. False is returned when the query itself fails.
bool TGPMatrix::IsInvertible() {
    BOOL r = FALSE;
    SetStatus(GF::GdipIsMatrixInvertible(nativeMatrix, &r));
    return r != FALSE;
}
bool TGPMatrix::IsIdentity() {
    BOOL r = FALSE;
    SetStatus(GF::GdipIsMatrixIdentity(nativeMatrix, &r));
    return r != FALSE;
}

// ---- Fonts ---------------------------------------------------------------------------------------------------------
TGPFontFamily::TGPFontFamily(const wchar_t* name, TGPFontCollection* collection) {
    // A null collection looks the name up among the installed fonts.
    SetStatus(GF::GdipCreateFontFamilyFromName(name, collection ? collection->Native() : nullptr, &nativeFamily));
}
TGPFontFamily::~TGPFontFamily() {
    if (nativeFamily)
        GF::GdipDeleteFontFamily(nativeFamily);
}
// Returns a new wrapper even when the call fails; it then holds a null handle and the failing
// status.
TGPFontFamily* TGPFontFamily::GenericSansSerif() {
    GpFontFamily* f = nullptr;
    TGPStatus s = GF::GdipGetGenericFontFamilySansSerif(&f);
    return new TGPFontFamily(f, s);
}
TGPFontFamily* TGPFontFamily::GenericSerif() {
    GpFontFamily* f = nullptr;
    TGPStatus s = GF::GdipGetGenericFontFamilySerif(&f);
    return new TGPFontFamily(f, s);
}
TGPFontFamily* TGPFontFamily::GenericMonospace() {
    GpFontFamily* f = nullptr;
    TGPStatus s = GF::GdipGetGenericFontFamilyMonospace(&f);
    return new TGPFontFamily(f, s);
}

// A null family is passed to GDI+ as a null handle, and the failure is recorded in the status.
TGPFont::TGPFont(TGPFontFamily* family, float size, int style, Unit unit) {
    SetStatus(GF::GdipCreateFont(family ? family->Native() : nullptr, size, style, unit, &nativeFont));
}
// Falls back to the generic sans-serif family when the named family cannot be made or the font
// cannot be built from it, for example when the style is missing.
TGPFont::TGPFont(const wchar_t* face, float size, int style, Unit unit, TGPFontCollection* collection) {
    GpFontFamily* family = nullptr;
    // Only whether a family handle came back is checked; the call's status is not kept.
    GF::GdipCreateFontFamilyFromName(face, collection ? collection->Native() : nullptr, &family);
    TGPStatus s = family ? GF::GdipCreateFont(family, size, style, unit, &nativeFont) : FontFamilyNotFound;
    if (s != Ok) {
        GpFontFamily* generic = nullptr;
        if (GF::GdipGetGenericFontFamilySansSerif(&generic) == Ok) {
            s = GF::GdipCreateFont(generic, size, style, unit, &nativeFont);
            // The generic family handle is released as soon as the fallback attempt is over.
            GF::GdipDeleteFontFamily(generic);
        }
    }
    if (family)
        GF::GdipDeleteFontFamily(family);
    // The recorded status is that of the last attempt. A successful fallback therefore reports Ok.
    SetStatus(s);
}
TGPFont::~TGPFont() {
    if (nativeFont)
        GF::GdipDeleteFont(nativeFont);
}

// ---- String format -------------------------------------------------------------------------------------------------
TGPStringFormat::TGPStringFormat(int flags, LANGID language) {
    Keep(GF::GdipCreateStringFormat(flags, language, &nativeFormat));
}
// A null source passes a null handle to the clone call, and its error is recorded.
TGPStringFormat::TGPStringFormat(TGPStringFormat* format) {
    Keep(GF::GdipCloneStringFormat(format ? format->nativeFormat : nullptr, &nativeFormat));
}
TGPStringFormat::~TGPStringFormat() {
    if (nativeFormat)
        GF::GdipDeleteStringFormat(nativeFormat);
}
TGPStatus TGPStringFormat::SetAlignment(StringAlignment a) {
    return Keep(GF::GdipSetStringFormatAlign(nativeFormat, a));
}
StringAlignment TGPStringFormat::GetAlignment() {
    StringAlignment a = StringAlignmentNear;
    Keep(GF::GdipGetStringFormatAlign(nativeFormat, &a));
    return a;
}
TGPStatus TGPStringFormat::SetLineAlignment(StringAlignment a) {
    return Keep(GF::GdipSetStringFormatLineAlign(nativeFormat, a));
}
StringAlignment TGPStringFormat::GetLineAlignment() {
    StringAlignment a = StringAlignmentNear;
    Keep(GF::GdipGetStringFormatLineAlign(nativeFormat, &a));
    return a;
}
TGPStatus TGPStringFormat::SetFormatFlags(int flags) {
    return Keep(GF::GdipSetStringFormatFlags(nativeFormat, flags));
}
int TGPStringFormat::GetFormatFlags() {
    INT f = 0;
    Keep(GF::GdipGetStringFormatFlags(nativeFormat, &f));
    return f;
}
TGPStatus TGPStringFormat::SetTrimming(StringTrimming t) {
    return Keep(GF::GdipSetStringFormatTrimming(nativeFormat, t));
}
StringTrimming TGPStringFormat::GetTrimming() {
    StringTrimming t = StringTrimmingNone;
    Keep(GF::GdipGetStringFormatTrimming(nativeFormat, &t));
    return t;
}
TGPStatus TGPStringFormat::SetHotkeyPrefix(HotkeyPrefix p) {
    return Keep(GF::GdipSetStringFormatHotkeyPrefix(nativeFormat, p));
}
// The native getter writes an INT, so the value is read as an int and then cast to the enum.
HotkeyPrefix TGPStringFormat::GetHotkeyPrefix() {
    INT p = HotkeyPrefixNone;
    Keep(GF::GdipGetStringFormatHotkeyPrefix(nativeFormat, &p));
    return static_cast<HotkeyPrefix>(p);
}

// ---- Path ----------------------------------------------------------------------------------------------------------
TGPGraphicsPath::TGPGraphicsPath(FillMode mode) {
    // Creates an empty path. The fill mode decides how overlapping figures are filled.
    SetStatus(GF::GdipCreatePath(mode, &nativePath));
}
// points and types must each hold count entries.
TGPGraphicsPath::TGPGraphicsPath(const PointF* points, const BYTE* types, int count, FillMode mode) {
    SetStatus(GF::GdipCreatePath2(points, types, count, mode, &nativePath));
}
TGPGraphicsPath::~TGPGraphicsPath() {
    if (nativePath)
        GF::GdipDeletePath(nativePath);
}
// Returns 0 if the query fails.
int TGPGraphicsPath::GetPointCount() {
    INT n = 0;
    SetStatus(GF::GdipGetPointCount(nativePath, &n));
    return n;
}
// The caller sizes p from GetPointCount; n is the capacity passed on to GDI+.
TGPStatus TGPGraphicsPath::GetPathPoints(PointF* p, int n) {
    KEEP(GF::GdipGetPathPoints(nativePath, p, n));
}
TGPStatus TGPGraphicsPath::GetPathTypes(BYTE* t, int n) {
    KEEP(GF::GdipGetPathTypes(nativePath, t, n));
}
// Both the matrix and the pen arguments are null, so the bounds are in world coordinates and
// ignore any pen width.
TGPStatus TGPGraphicsPath::GetBounds(RectF* b) {
    KEEP(GF::GdipGetPathWorldBounds(nativePath, b, nullptr, nullptr));
}
TGPStatus TGPGraphicsPath::Reset() {
    KEEP(GF::GdipResetPath(nativePath));
}
TGPStatus TGPGraphicsPath::CloseFigure() {
    KEEP(GF::GdipClosePathFigure(nativePath));
}
TGPStatus TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    KEEP(GF::GdipAddPathLine(nativePath, x1, y1, x2, y2));
}
TGPStatus TGPGraphicsPath::AddLines(const Gdiplus::Point* p, int n) {
    KEEP(GF::GdipAddPathLine2I(nativePath, p, n));
}
TGPStatus TGPGraphicsPath::AddRectangle(const RectF& r) {
    KEEP(GF::GdipAddPathRectangle(nativePath, r.X, r.Y, r.Width, r.Height));
}
TGPStatus TGPGraphicsPath::AddRectangle(const Gdiplus::Rect& r) {
    KEEP(GF::GdipAddPathRectangleI(nativePath, r.X, r.Y, r.Width, r.Height));
}
// The float rectangle overloads unpack into the coordinate overloads, which make the native call.
TGPStatus TGPGraphicsPath::AddArc(const RectF& r, float a, float s) {
    return AddArc(r.X, r.Y, r.Width, r.Height, a, s);
}
TGPStatus TGPGraphicsPath::AddArc(float x, float y, float w, float h, float a, float s) {
    KEEP(GF::GdipAddPathArc(nativePath, x, y, w, h, a, s));
}
TGPStatus TGPGraphicsPath::AddEllipse(const RectF& r) {
    return AddEllipse(r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphicsPath::AddEllipse(float x, float y, float w, float h) {
    KEEP(GF::GdipAddPathEllipse(nativePath, x, y, w, h));
}
TGPStatus TGPGraphicsPath::AddPie(const RectF& r, float a, float s) {
    return AddPie(r.X, r.Y, r.Width, r.Height, a, s);
}
TGPStatus TGPGraphicsPath::AddPie(float x, float y, float w, float h, float a, float s) {
    KEEP(GF::GdipAddPathPie(nativePath, x, y, w, h, a, s));
}
TGPStatus TGPGraphicsPath::AddPolygon(const PointF* p, int n) {
    KEEP(GF::GdipAddPathPolygon(nativePath, p, n));
}
TGPStatus TGPGraphicsPath::AddPolygon(const Gdiplus::Point* p, int n) {
    KEEP(GF::GdipAddPathPolygonI(nativePath, p, n));
}
TGPStatus TGPGraphicsPath::AddCurve(const PointF* p, int n) {
    KEEP(GF::GdipAddPathCurve(nativePath, p, n));
}
TGPStatus TGPGraphicsPath::AddCurve(const Gdiplus::Point* p, int n) {
    KEEP(GF::GdipAddPathCurveI(nativePath, p, n));
}
// tension controls how tightly the cardinal spline follows the points.
TGPStatus TGPGraphicsPath::AddCurve(const Gdiplus::Point* p, int n, float tension) {
    KEEP(GF::GdipAddPathCurve2I(nativePath, p, n, tension));
}
TGPStatus TGPGraphicsPath::AddBezier(const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
    return AddBezier(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
}
TGPStatus TGPGraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    KEEP(GF::GdipAddPathBezier(nativePath, x1, y1, x2, y2, x3, y3, x4, y4));
}
TGPStatus TGPGraphicsPath::AddBezier(const Gdiplus::Point& a,
                                     const Gdiplus::Point& b,
                                     const Gdiplus::Point& c,
                                     const Gdiplus::Point& d) {
    // Integer points are widened to float and passed to the float overload.
    return AddBezier(static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(b.X), static_cast<float>(b.Y),
                     static_cast<float>(c.X), static_cast<float>(c.Y), static_cast<float>(d.X),
                     static_cast<float>(d.Y));
}
// A null family or format is passed to GDI+ as a null handle.
TGPStatus TGPGraphicsPath::AddString(const wchar_t* text,
                                     int length,
                                     TGPFontFamily* family,
                                     int style,
                                     float emSize,
                                     const RectF& layout,
                                     TGPStringFormat* format) {
    KEEP(GF::GdipAddPathString(nativePath, text, length, family ? family->Native() : nullptr, style, emSize, &layout,
                               format ? format->Native() : nullptr));
}
TGPStatus TGPGraphicsPath::AddString(const wchar_t* text,
                                     int length,
                                     TGPFontFamily* family,
                                     int style,
                                     float emSize,
                                     const PointF& origin,
                                     TGPStringFormat* format) {
    // A zero-size layout rectangle means no wrapping or clipping, so the text is laid out from the
    // origin point.
    return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

// ---- Region --------------------------------------------------------------------------------------------------------
TGPRegion::TGPRegion(const RectF& r) {
    // Creates a region covering the float rectangle.
    SetStatus(GF::GdipCreateRegionRect(&r, &nativeRegion));
}
TGPRegion::TGPRegion(TGPGraphicsPath* path) {
    SetStatus(GF::GdipCreateRegionPath(path->Native(), &nativeRegion));
}
TGPRegion::~TGPRegion() {
    if (nativeRegion)
        GF::GdipDeleteRegion(nativeRegion);
}
// Removes the area of the path from this region.
TGPStatus TGPRegion::Exclude(TGPGraphicsPath* path) {
    KEEP(GF::GdipCombineRegionPath(nativeRegion, path->Native(), CombineModeExclude));
}
// Adds the other region's area to this one; the other region is left as it is.
TGPStatus TGPRegion::Union(TGPRegion* region) {
    KEEP(GF::GdipCombineRegionRegion(nativeRegion, region->nativeRegion, CombineModeUnion));
}

// ---- Image attributes ----------------------------------------------------------------------------------------------
TGPImageAttributes::TGPImageAttributes() {
    // Starts with no adjustments set.
    SetStatus(GF::GdipCreateImageAttributes(&nativeImageAttr));
}
TGPImageAttributes::~TGPImageAttributes() {
    if (nativeImageAttr)
        GF::GdipDisposeImageAttributes(nativeImageAttr);
}
// Returns a new, independent copy owned by the caller, or null if cloning fails.
TGPImageAttributes* TGPImageAttributes::Clone() {
    GpImageAttributes* c = nullptr;
    TGPStatus s = SetStatus(GF::GdipCloneImageAttributes(nativeImageAttr, &c));
    return s == Ok ? new TGPImageAttributes(c, s) : nullptr;
}
#define IA nativeImageAttr
// Every setter below passes TRUE as GDI+'s enable flag, and its matching Clear passes FALSE with
// placeholder values.
TGPStatus TGPImageAttributes::SetToIdentity(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesToIdentity(IA, t));
}
TGPStatus TGPImageAttributes::Reset(ColorAdjustType t) {
    KEEP(GF::GdipResetImageAttributes(IA, t));
}
TGPStatus TGPImageAttributes::SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags f, ColorAdjustType t) {
    // Only the colour matrix is given; the grey matrix is null.
    KEEP(GF::GdipSetImageAttributesColorMatrix(IA, t, TRUE, m, nullptr, f));
}
TGPStatus TGPImageAttributes::ClearColorMatrix(ColorAdjustType t) {
    // Both clear calls issue the same native call, since disabling drops the colour matrix and the
    // grey matrix together.
    KEEP(GF::GdipSetImageAttributesColorMatrix(IA, t, FALSE, nullptr, nullptr, ColorMatrixFlagsDefault));
}
TGPStatus TGPImageAttributes::SetColorMatrices(const ColorMatrix* m,
                                               const ColorMatrix* g,
                                               ColorMatrixFlags f,
                                               ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesColorMatrix(IA, t, TRUE, m, g, f));
}
TGPStatus TGPImageAttributes::ClearColorMatrices(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesColorMatrix(IA, t, FALSE, nullptr, nullptr, ColorMatrixFlagsDefault));
}
TGPStatus TGPImageAttributes::SetThreshold(float v, ColorAdjustType t) {
    // Sets the threshold value v used for the given adjustment type.
    KEEP(GF::GdipSetImageAttributesThreshold(IA, t, TRUE, v));
}
TGPStatus TGPImageAttributes::ClearThreshold(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesThreshold(IA, t, FALSE, 0.0f));
}
TGPStatus TGPImageAttributes::SetGamma(float g, ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesGamma(IA, t, TRUE, g));
}
TGPStatus TGPImageAttributes::ClearGamma(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesGamma(IA, t, FALSE, 0.0f));
}
TGPStatus TGPImageAttributes::SetNoOp(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesNoOp(IA, t, TRUE));
}
TGPStatus TGPImageAttributes::ClearNoOp(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesNoOp(IA, t, FALSE));
}
TGPStatus TGPImageAttributes::SetColorKey(ARGB low, ARGB high, ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesColorKeys(IA, t, TRUE, low, high));
}
TGPStatus TGPImageAttributes::ClearColorKey(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesColorKeys(IA, t, FALSE, 0, 0));
}
TGPStatus TGPImageAttributes::SetOutputChannel(ColorChannelFlags f, ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesOutputChannel(IA, t, TRUE, f));
}
TGPStatus TGPImageAttributes::ClearOutputChannel(ColorAdjustType t) {
    // With the flag FALSE, the channel argument is only a placeholder.
    KEEP(GF::GdipSetImageAttributesOutputChannel(IA, t, FALSE, ColorChannelFlagsLast));
}
TGPStatus TGPImageAttributes::SetOutputChannelColorProfile(const wchar_t* p, ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesOutputChannelColorProfile(IA, t, TRUE, p));
}
TGPStatus TGPImageAttributes::ClearOutputChannelColorProfile(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesOutputChannelColorProfile(IA, t, FALSE, nullptr));
}
TGPStatus TGPImageAttributes::SetRemapTable(UINT n, const ColorMap* m, ColorAdjustType t) {
    // m must hold n colour pairs.
    KEEP(GF::GdipSetImageAttributesRemapTable(IA, t, TRUE, n, m));
}
TGPStatus TGPImageAttributes::ClearRemapTable(ColorAdjustType t) {
    KEEP(GF::GdipSetImageAttributesRemapTable(IA, t, FALSE, 0, nullptr));
}
// Applies to every adjustment type: the native call takes no ColorAdjustType. c is the colour used
// outside the image for the clamp wrap mode.
TGPStatus TGPImageAttributes::SetWrapMode(WrapMode w, ARGB c, bool clamp) {
    KEEP(GF::GdipSetImageAttributesWrapMode(IA, w, c, clamp));
}
// Rewrites the palette p in place with the adjustments for type t.
TGPStatus TGPImageAttributes::GetAdjustedPalette(ColorPalette* p, ColorAdjustType t) {
    KEEP(GF::GdipGetImageAttributesAdjustedPalette(IA, p, t));
}
#undef IA

// ---- Graphics ------------------------------------------------------------------------------------------------------
TGPGraphics::TGPGraphics(HDC dc) {
    // Drawing goes to the DC, so the DC must stay valid while this object is in use.
    SetStatus(GF::GdipCreateFromHDC(dc, &nativeGraphics));
}
// A null image passes a null handle, and the failure is recorded in the status.
TGPGraphics::TGPGraphics(TGPImage* image) {
    SetStatus(GF::GdipGetImageGraphicsContext(image ? image->Native() : nullptr, &nativeGraphics));
}
TGPGraphics::~TGPGraphics() {
    if (nativeGraphics)
        GF::GdipDeleteGraphics(nativeGraphics);
}
#define G nativeGraphics
TGPStatus TGPGraphics::Flush(FlushIntention i) {
    KEEP(GF::GdipFlush(G, i));
}
TGPStatus TGPGraphics::Clear(ARGB c) {
    KEEP(GF::GdipGraphicsClear(G, c));
}
// Returns null on failure. The DC should be given back with ReleaseHDC before any further GDI+
// drawing through this object.
HDC TGPGraphics::GetHDC() {
    HDC dc = nullptr;
    SetStatus(GF::GdipGetDC(G, &dc));
    return dc;
}
TGPStatus TGPGraphics::ReleaseHDC(HDC dc) {
    KEEP(GF::GdipReleaseDC(G, dc));
}
TGPStatus TGPGraphics::SetTextRenderingHint(TextRenderingHint h) {
    KEEP(GF::GdipSetTextRenderingHint(G, h));
}
TextRenderingHint TGPGraphics::GetTextRenderingHint() {
    TextRenderingHint h = TextRenderingHintSystemDefault;
    SetStatus(GF::GdipGetTextRenderingHint(G, &h));
    return h;
}
// m must not be null; its handle replaces the whole world transform.
TGPStatus TGPGraphics::SetTransform(TGPMatrix* m) {
    KEEP(GF::GdipSetWorldTransform(G, m->Native()));
}
TGPStatus TGPGraphics::MultiplyTransform(TGPMatrix* m, MatrixOrder o) {
    KEEP(GF::GdipMultiplyWorldTransform(G, m->Native(), o));
}
TGPStatus TGPGraphics::TranslateTransform(float dx, float dy, MatrixOrder o) {
    KEEP(GF::GdipTranslateWorldTransform(G, dx, dy, o));
}
TGPStatus TGPGraphics::RotateTransform(float a, MatrixOrder o) {
    KEEP(GF::GdipRotateWorldTransform(G, a, o));
}
TGPStatus TGPGraphics::ScaleTransform(float sx, float sy, MatrixOrder o) {
    KEEP(GF::GdipScaleWorldTransform(G, sx, sy, o));
}
TGPStatus TGPGraphics::ResetTransform() {
    KEEP(GF::GdipResetWorldTransform(G));
}
SmoothingMode TGPGraphics::GetSmoothingMode() {
    SmoothingMode m = SmoothingModeDefault;
    SetStatus(GF::GdipGetSmoothingMode(G, &m));
    return m;
}
TGPStatus TGPGraphics::SetSmoothingMode(SmoothingMode m) {
    KEEP(GF::GdipSetSmoothingMode(G, m));
}
CompositingQuality TGPGraphics::GetCompositingQuality() {
    CompositingQuality q = CompositingQualityDefault;
    SetStatus(GF::GdipGetCompositingQuality(G, &q));
    return q;
}
TGPStatus TGPGraphics::SetCompositingQuality(CompositingQuality q) {
    KEEP(GF::GdipSetCompositingQuality(G, q));
}
TGPStatus TGPGraphics::DrawPath(TGPPen* p, TGPGraphicsPath* path) {
    KEEP(GF::GdipDrawPath(G, p->Native(), path->Native()));
}
TGPStatus TGPGraphics::FillPath(TGPBrush* b, TGPGraphicsPath* path) {
    KEEP(GF::GdipFillPath(G, b->Native(), path->Native()));
}
// The rectangle form forwards to the coordinate form, which makes the native call.
TGPStatus TGPGraphics::FillRectangle(TGPBrush* b, const RectF& r) {
    return FillRectangle(b, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::FillRectangle(TGPBrush* b, float x, float y, float w, float h) {
    KEEP(GF::GdipFillRectangle(G, b->Native(), x, y, w, h));
}
// Without a fill mode, polygons use FillModeAlternate.
TGPStatus TGPGraphics::FillPolygon(TGPBrush* b, const PointF* p, int n) {
    return FillPolygon(b, p, n, FillModeAlternate);
}
TGPStatus TGPGraphics::FillPolygon(TGPBrush* b, const PointF* p, int n, FillMode m) {
    KEEP(GF::GdipFillPolygon(G, b->Native(), p, n, m));
}
TGPStatus TGPGraphics::FillPolygon(TGPBrush* b, const Gdiplus::Point* p, int n) {
    return FillPolygon(b, p, n, FillModeAlternate);
}
TGPStatus TGPGraphics::FillPolygon(TGPBrush* b, const Gdiplus::Point* p, int n, FillMode m) {
    KEEP(GF::GdipFillPolygonI(G, b->Native(), p, n, m));
}
TGPStatus TGPGraphics::FillEllipse(TGPBrush* b, const RectF& r) {
    return FillEllipse(b, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::FillEllipse(TGPBrush* b, float x, float y, float w, float h) {
    KEEP(GF::GdipFillEllipse(G, b->Native(), x, y, w, h));
}
TGPStatus TGPGraphics::FillEllipse(TGPBrush* b, const Gdiplus::Rect& r) {
    return FillEllipse(b, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::FillEllipse(TGPBrush* b, int x, int y, int w, int h) {
    KEEP(GF::GdipFillEllipseI(G, b->Native(), x, y, w, h));
}
TGPStatus TGPGraphics::DrawEllipse(TGPPen* p, const RectF& r) {
    return DrawEllipse(p, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::DrawEllipse(TGPPen* p, float x, float y, float w, float h) {
    KEEP(GF::GdipDrawEllipse(G, p->Native(), x, y, w, h));
}
TGPStatus TGPGraphics::DrawEllipse(TGPPen* p, const Gdiplus::Rect& r) {
    return DrawEllipse(p, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::DrawEllipse(TGPPen* p, int x, int y, int w, int h) {
    KEEP(GF::GdipDrawEllipseI(G, p->Native(), x, y, w, h));
}
TGPStatus
TGPGraphics::DrawBezier(TGPPen* p, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    KEEP(GF::GdipDrawBezier(G, p->Native(), x1, y1, x2, y2, x3, y3, x4, y4));
}
TGPStatus TGPGraphics::DrawBezier(TGPPen* p, const PointF& a, const PointF& b, const PointF& c, const PointF& d) {
    return DrawBezier(p, a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
}
TGPStatus TGPGraphics::DrawBeziers(TGPPen* p, const PointF* pts, int n) {
    KEEP(GF::GdipDrawBeziers(G, p->Native(), pts, n));
}
TGPStatus TGPGraphics::DrawArc(TGPPen* p, float x, float y, float w, float h, float a, float s) {
    KEEP(GF::GdipDrawArc(G, p->Native(), x, y, w, h, a, s));
}
TGPStatus TGPGraphics::DrawArc(TGPPen* p, const RectF& r, float a, float s) {
    return DrawArc(p, r.X, r.Y, r.Width, r.Height, a, s);
}
TGPStatus TGPGraphics::DrawRectangle(TGPPen* p, const RectF& r) {
    return DrawRectangle(p, r.X, r.Y, r.Width, r.Height);
}
TGPStatus TGPGraphics::DrawRectangle(TGPPen* p, float x, float y, float w, float h) {
    KEEP(GF::GdipDrawRectangle(G, p->Native(), x, y, w, h));
}
TGPStatus TGPGraphics::DrawLine(TGPPen* p, float x1, float y1, float x2, float y2) {
    KEEP(GF::GdipDrawLine(G, p->Native(), x1, y1, x2, y2));
}
// Draws the whole image with its top-left corner at x, y.
TGPStatus TGPGraphics::DrawImage(TGPImage* i, int x, int y) {
    KEEP(GF::GdipDrawImageI(G, i->Native(), x, y));
}
TGPStatus TGPGraphics::DrawImage(TGPImage* i, float x, float y, float w, float h) {
    KEEP(GF::GdipDrawImageRect(G, i->Native(), x, y, w, h));
}
TGPStatus TGPGraphics::DrawImage(TGPImage* i,
                                 const RectF& d,
                                 float sx,
                                 float sy,
                                 float sw,
                                 float sh,
                                 Unit u,
                                 TGPImageAttributes* a) {
    // The source rectangle is measured in unit u. The attributes may be null, and no abort
    // callback is passed.
    KEEP(GF::GdipDrawImageRectRect(G, i->Native(), d.X, d.Y, d.Width, d.Height, sx, sy, sw, sh, u,
                                   a ? a->Native() : nullptr, nullptr, nullptr));
}
TGPStatus TGPGraphics::DrawImage(TGPImage* i,
                                 const Gdiplus::Rect& d,
                                 int sx,
                                 int sy,
                                 int sw,
                                 int sh,
                                 Unit u,
                                 TGPImageAttributes* a) {
    KEEP(GF::GdipDrawImageRectRectI(G, i->Native(), d.X, d.Y, d.Width, d.Height, sx, sy, sw, sh, u,
                                    a ? a->Native() : nullptr, nullptr, nullptr));
}
// Integer coordinates are converted to float for the native rectangle call.
TGPStatus TGPGraphics::DrawImageRect(TGPImage* i, int x, int y, int w, int h) {
    KEEP(GF::GdipDrawImageRect(G, i->Native(), static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                               static_cast<float>(h)));
}
TGPStatus TGPGraphics::DrawImageRect(TGPImage* i, const RectF& r) {
    // The rectangle is rounded to whole pixels first. std::lround rounds halves away from zero, so
    // X 2.5 becomes 3 and X 2.4 becomes 2.
    return DrawImageRect(i, static_cast<int>(std::lround(r.X)), static_cast<int>(std::lround(r.Y)),
                         static_cast<int>(std::lround(r.Width)), static_cast<int>(std::lround(r.Height)));
}
TGPStatus TGPGraphics::MeasureString(const wchar_t* t,
                                     int n,
                                     TGPFont* f,
                                     const RectF& l,
                                     TGPStringFormat* fmt,
                                     RectF* b) {
    // Only the bounding box is requested; the characters-fitted and lines-filled outputs are null.
    KEEP(GF::GdipMeasureString(G, t, n, f->Native(), &l, fmt ? fmt->Native() : nullptr, b, nullptr, nullptr));
}
TGPStatus TGPGraphics::MeasureString(const wchar_t* t, int n, TGPFont* f, const PointF& o, RectF* b) {
    // A point origin becomes a zero-size layout rectangle, which measures without wrapping.
    return MeasureString(t, n, f, RectF(o.X, o.Y, 0, 0), nullptr, b);
}
TGPStatus TGPGraphics::MeasureString(const wchar_t* t, int n, TGPFont* f, const RectF& l, RectF* b) {
    return MeasureString(t, n, f, l, nullptr, b);
}
TGPStatus TGPGraphics::DrawString(const wchar_t* t,
                                  int n,
                                  TGPFont* f,
                                  const RectF& l,
                                  TGPStringFormat* fmt,
                                  TGPBrush* b) {
    // The font and brush must not be null; the format may be.
    KEEP(GF::GdipDrawString(G, t, n, f->Native(), &l, fmt ? fmt->Native() : nullptr, b->Native()));
}
TGPStatus TGPGraphics::DrawString(const wchar_t* t, int n, TGPFont* f, const PointF& o, TGPBrush* b) {
    return DrawString(t, n, f, RectF(o.X, o.Y, 0, 0), nullptr, b);
}
TGPStatus TGPGraphics::DrawString(const wchar_t* t,
                                  int n,
                                  TGPFont* f,
                                  const PointF& o,
                                  TGPStringFormat* fmt,
                                  TGPBrush* b) {
    return DrawString(t, n, f, RectF(o.X, o.Y, 0, 0), fmt, b);
}
TGPStatus TGPGraphics::DrawString(const wchar_t* t, int n, TGPFont* f, const RectF& l, TGPBrush* b) {
    return DrawString(t, n, f, l, nullptr, b);
}
TGPStatus TGPGraphics::ExcludeClip(const RectF& r) {
    // Combines with the current clip by exclusion, removing r from the drawable area.
    KEEP(GF::GdipSetClipRect(G, r.X, r.Y, r.Width, r.Height, CombineModeExclude));
}
TGPStatus TGPGraphics::ExcludeClip(TGPRegion* r) {
    KEEP(GF::GdipSetClipRegion(G, r->Native(), CombineModeExclude));
}
TGPStatus TGPGraphics::SetClip(TGPRegion* r, CombineMode m) {
    KEEP(GF::GdipSetClipRegion(G, r->Native(), m));
}
TGPStatus TGPGraphics::SetClip(TGPGraphicsPath* p, CombineMode m) {
    KEEP(GF::GdipSetClipPath(G, p->Native(), m));
}
// Restores an unlimited clip.
TGPStatus TGPGraphics::ResetClip() {
    KEEP(GF::GdipResetClip(G));
}
#undef G

// Builds a GDI+ font from a VCL font: its style set becomes GDI+ bit flags and its size is taken
// in points. The fallback chain is the named family, then Arial, then the generic sans serif. The
// returned font is new and owned by the caller. If every step fails, it holds a null handle and
// the last failing status.
TGPFont* TGPGraphics::MakeFont(TFont* font) {
    int style = FontStyleRegular;
    const TFontStyles s = font->Style();
    if (s.Contains(fsBold))
        style |= FontStyleBold;
    if (s.Contains(fsItalic))
        style |= FontStyleItalic;
    if (s.Contains(fsUnderline))
        style |= FontStyleUnderline;
    if (s.Contains(fsStrikeOut))
        style |= FontStyleStrikeout;
    // Size is an integer point size, so fractional sizes are not possible here.
    const float size = static_cast<float>(font->Size());
    GpFontFamily* family = nullptr;
    TGPStatus st = GF::GdipCreateFontFamilyFromName(font->Name().c_str(), nullptr, &family);
    GpFont* native = nullptr;
    // A font is attempted only when the family was found.
    if (st == Ok)
        st = GF::GdipCreateFont(family, size, style, UnitPoint, &native);
    // Only a missing family or a missing style leads to the Arial retry; any other failure goes
    // straight to the generic family below.
    if (st == FontFamilyNotFound || st == FontStyleNotFound) {
        if (family)
            GF::GdipDeleteFontFamily(family);
        family = nullptr;
        // The status is replaced inside the condition, so the check below sees the outcome of the
        // Arial attempt.
        if ((st = GF::GdipCreateFontFamilyFromName(L"Arial", nullptr, &family)) == Ok)
            st = GF::GdipCreateFont(family, size, style, UnitPoint, &native);
    }
    // Not even Arial (a bare system): the generic sans-serif family.
    if (st != Ok) {
        // Whatever family handle the earlier steps left behind is released before the generic one
        // is fetched.
        if (family)
            GF::GdipDeleteFontFamily(family);
        family = nullptr;
        if ((st = GF::GdipGetGenericFontFamilySansSerif(&family)) == Ok)
            st = GF::GdipCreateFont(family, size, style, UnitPoint, &native);
    }
    // The family handle is released once the font has been made or the attempts are over.
    if (family)
        GF::GdipDeleteFontFamily(family);
    return new TGPFont(native, st);
}

// A temporary font is built and deleted on each call. The 10000 × 10000 layout box means wrapping
// happens only beyond that width. The result is rounded to a whole pixel.
int TGPGraphics::TextWidth(const std::wstring& text, TFont* font) {
    TGPFont* f = MakeFont(font);
    RectF b{};
    MeasureString(text.c_str(), static_cast<int>(text.size()), f, RectF(0, 0, 10000, 10000), &b);
    delete f;
    return static_cast<int>(std::lround(b.Width));
}

// Measured the same way as TextWidth, so a text with line breaks reports the height of all its
// lines.
int TGPGraphics::TextHeight(const std::wstring& text, TFont* font) {
    TGPFont* f = MakeFont(font);
    RectF b{};
    MeasureString(text.c_str(), static_cast<int>(text.size()), f, RectF(0, 0, 10000, 10000), &b);
    delete f;
    return static_cast<int>(std::lround(b.Height));
}

// Works like a text-drawing call where the flag 0x400 (DT_CALCRECT in Win32 DrawText) asks for
// measuring only; no other flag bit is tested. When measuring or filling a background, rect is
// rewritten to the measured extent. The return value is rect's height.
int TGPGraphics::DrawText(const std::wstring& text,
                          int length,
                          TColor background,
                          UINT flags,
                          TFont* font,
                          TRect& rect) {
    constexpr UINT kMeasure = 0x400;
    TGPFont* f = MakeFont(font);
    // The length is clamped to the text. Example: length 50 on a 10-character text gives 10, and a
    // negative length gives 0.
    length = std::max(0, std::min(length, static_cast<int>(text.size())));
    // A background fill needs the text extent too, so measuring also runs whenever a background
    // colour is set.
    if ((flags & kMeasure) || background != clNone) {
        // A trailing blank counts: measured as "i".
        std::wstring measured = text.substr(0, length);
        // GDI+ leaves trailing spaces out of measurements by default. Swapping the last blank for
        // a narrow letter makes it count towards the width.
        if (!measured.empty() && measured.back() == L' ')
            measured.back() = L'i';
        RectF b{};
        // The layout width is enlarged by 1000, so the text does not wrap at rect's own width; the
        // height is kept.
        MeasureString(measured.c_str(), static_cast<int>(measured.size()), f,
                      RectF(static_cast<float>(rect.Left), static_cast<float>(rect.Top),
                            static_cast<float>(rect.Width() + 1000), static_cast<float>(rect.Height())),
                      &b);
        const int size = font->Size();
        // The width is reduced by a trim that grows with the point size. Examples: size 8 gives 2;
        // size 9 gives round(1/1.5) + 2 = 3; size 12 gives round(2.67) + 2 = 5; size 14 gives 4 +
        // 2 = 6.
        const int trim = size >= 9 ? static_cast<int>(std::lround((size - 8) / 1.5)) + 2 : 2;
        // rect is an in-out parameter: its Right and Bottom now describe the measured text.
        rect.Right = rect.Left + static_cast<int>(std::lround(b.Width)) - trim;
        rect.Bottom = rect.Top + static_cast<int>(std::lround(b.Height));
        // The background is filled before the text is drawn, so the text ends up on top.
        if (background != clNone) {
            TGPSolidBrush fill(GdiplusArgb(background));
            FillRectangle(&fill, static_cast<float>(rect.Left), static_cast<float>(rect.Top),
                          static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
        }
    }
    // The text is drawn from rect's top-left as a point origin, so it is neither wrapped nor
    // clipped to rect. The ink is the font colour made fully opaque.
    if (!(flags & kMeasure)) {
        TGPSolidBrush ink(GdiplusArgb(font->Color()));
        DrawString(text.c_str(), length, f, PointF(static_cast<float>(rect.Left), static_cast<float>(rect.Top)), &ink);
    }
    delete f;
    // After measuring, this is the measured height. When drawing without measuring or a
    // background, rect is untouched and its original height is returned.
    return rect.Height();
}
