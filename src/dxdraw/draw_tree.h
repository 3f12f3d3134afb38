// dxdraw/draw_tree.h — the draw tree: views, groups and sprites, the view messages, the
// dirty-rectangle list and the paint context.
//
// Groups hold their children in a circular list in z-order (the last child is drawn on
// top).  Each presented frame the screen (dxdraw/screen_surface.h) asks the tree for the
// rectangles that changed (VM_COLLECTDIRTY), repaints only those, back to front, and
// commits (VM_COMMIT).  A view belongs to at most one group; a group deletes its children
// when it is deleted.  Nothing here allocates while a frame is collected or drawn.  Main
// thread only; all traversals share the one matrix stack (dxdraw/view_matrix.h).
#pragma once

#include <cstdint>
#include <memory>

#include "dxdraw/blt.h"
#include "dxdraw/dxsurface.h"
#include "dxdraw/rect.h"
#include "dxdraw/under_cache.h"
#include "dxdraw/view_matrix.h"
#include "lib/ref.h"

namespace DxDraw {

class ssGroup;
class ssView;
class DxDisplay;

// View messages (OnMessage codes).
enum ViewMessage : int {
    VM_ATTACHED = 1,
    VM_DETACHING = 3,
    VM_UPDATE = 0x4001,
    VM_GETWORLD = 0x4002,       // argument 1: the asking child's DrawView
    VM_BUILDMATRIX = 0x4003,
    VM_HITTEST = 0x4004,        // argument 1: POINT*, argument 2: ssView** result
    VM_COLLECTDIRTY = 0x4065,   // argument 2: DirtyRectList*
    VM_COMMIT = 0x4066,
    VM_INVALIDATE = 0x4067,     // argument 1: dirty bits
    VM_DIRTYRECT = 0x4068,      // argument 1: const RECT*
    VM_PAINTNOW = 0x4069,       // argument 1: const RECT*
};

// The arguments of a view message are two intptr_t words; a message that carries a
// pointer (noted at its code above) packs and unpacks it through these two, so the
// casts stand in one place.
template <class T>
intptr_t MessageArg(T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}
template <class T>
T* MessagePointer(intptr_t arg) {
    return reinterpret_cast<T*>(arg);
}

// The routing kinds of Dispatch.  A single view answers the first four with its own
// OnMessage; groups route them as named.
enum class DispatchKind : int {
    Self = 0,            // the group's own OnMessage
    ActiveChild = 1,     // on to the active child (answer 1 without one)
    FirstChild = 2,      // on to the first child (answer 1 without one)
    Everyone = 3,        // the group's OnMessage, then every child, depth first
    FindUnhandled = 4,   // the first view, depth first, whose OnMessage answers 0, or 0
};

// ssView flags.
inline constexpr uint16_t kViewVisible = 1;
inline constexpr uint16_t kViewActiveChild = 4;

// Dirty bits of DxDrawView.
inline constexpr int kDirtyMoved = 1;
inline constexpr int kDirtyContent = 8;
inline constexpr int kDirtyShown = 16;   // shown, hidden, attached or re-celled

// Transform flags of DrawView.
inline constexpr int kTransformPivot = 1;
inline constexpr int kTransformScale = 2;
inline constexpr int kTransformRotate = 4;
inline constexpr int kTransformPreRotate = 8;

// The rectangles to repaint in one frame.
class DirtyRectList {
public:
    static constexpr int kScreenCapacity = 500;

    explicit DirtyRectList(int mode = 0) { Reset(mode); }
    // Count 0, first rectangle empty, no cache offered, and the merge mode: 0 merges
    // everything into one rectangle, any other mode keeps separate rectangles without
    // containment.
    void Reset(int mode);
    // Adds a rectangle; dropped once the list is full.
    void Add(const RECT& rect);

    int Count() const { return m_nCount; }
    int Mode() const { return m_nMode; }
    const RECT& operator[](int i) const { return m_rects[i]; }

    // A sprite collected this frame that keeps what lies under it (the topmost such one);
    // null when none did.
    void OfferUnderCache(UnderLayerCache* cache) { m_pUnderCache = cache; }
    UnderLayerCache* UnderCache() const { return m_pUnderCache; }

private:
    int m_nCapacity = kScreenCapacity;
    int m_nCount = 0;
    RECT m_rects[kScreenCapacity];
    int m_nMode = 0;
    UnderLayerCache* m_pUnderCache = nullptr;
};

// Built by the screen for a repaint: where to draw and what part of it.
struct PaintContext {
    DxDisplay* display = nullptr;     // the window's display
    bool present = true;              // copy the repainted rectangles to the window
    DxSurface32* target = nullptr;    // the back buffer
    RECT clip{0, 0, 0, 0};            // the rectangle being repainted
    void* owner = nullptr;            // room for the one who built the context
    // When set, everything drawn before this view is kept in its UnderLayerCache, which
    // holds all of `clip`: views before it draw nothing, and it clears the field and
    // writes the rectangle from the kept pixels and itself.
    const ssView* resumeAt = nullptr;
};

// The accumulated transform values of a view and its groups.
struct WORLDRECORD {
    float position[3];
    float pivot[3];
    float scale[3];
    int32_t rotation[3];
    int32_t preRotation[3];
};
static_assert(sizeof(WORLDRECORD) == 60);

class ssView {
public:
    ssView() = default;
    ssView(const ssView&) = delete;
    ssView& operator=(const ssView&) = delete;

    virtual ~ssView();
    // VM_DETACHING to itself, Hide, unlink from the parent.
    virtual void Detach();
    // Detach, then delete.
    virtual void Destroy();
    // The base answers 1 and, for code 0, counts the call in *(int*)argument 1.
    virtual int OnMessage(int code, intptr_t arg1, intptr_t arg2);
    // Routes a message by kind.  The answer of OnMessage, except for FindUnhandled,
    // which answers the view found (packed as by MessageArg) or 0; any other kind
    // answers 1.
    virtual intptr_t Dispatch(DispatchKind kind, int code, intptr_t arg1, intptr_t arg2);
    virtual void Update();
    virtual void Draw(PaintContext& context);
    // What Draw(context) would make of context.clip on the target when every pixel there
    // holds `pixel`, told without drawing: true when the result is known to be one value
    // over all of context.clip (in `pixel`), false when only drawing would tell.  A view
    // that overrides Draw overrides this with it.  Here: true, unchanged, for a hidden
    // view; false for any other.
    virtual bool ComposePlain(const PaintContext& context, uint32_t& pixel);
    virtual void SetFlags(uint16_t bits, bool on);
    virtual void Show();
    virtual void Hide();
    // Unlinks as Detach does, without message and without hiding.
    virtual void DetachQuiet();

    ssGroup* Parent() const { return m_pParent; }
    ssView* NextSibling() const { return m_pNext; }
    uint16_t Flags() const { return m_wFlags; }
    bool IsVisible() const { return (m_wFlags & kViewVisible) != 0; }

private:
    friend class ssGroup;

    ssGroup* m_pParent = nullptr;
    ssView* m_pNext = nullptr;        // next sibling; the children form a circle
    uint16_t m_wFlags = kViewVisible;
};

class ssGroup : public virtual ssView {
public:
    ~ssGroup() override;

    // The view joins this group on top of the others and receives VM_ATTACHED.
    void AddChild(ssView* view);
    // The same, below the others.
    void AddChildBelow(ssView* view);
    void SetActiveChild(ssView* view);
    ssView* ActiveChild() const { return m_pActive; }
    ssView* LastChild() const { return m_pLast; }
    ssView* FirstChild() const { return m_pLast == nullptr ? nullptr : m_pLast->NextSibling(); }
    int ChildCount() const;

    intptr_t Dispatch(DispatchKind kind, int code, intptr_t arg1, intptr_t arg2) override;

    // Sends the message to every child, first to last (the next child is taken before
    // the message is sent, so a child may leave the group meanwhile).
    void SendToChildren(int code, intptr_t arg1, intptr_t arg2);

protected:
    // Hides and destroys every child (last to first); for destructors of derived groups.
    void DestroyChildren();

private:
    friend class ssView;
    void Unlink(ssView* view);

    ssView* m_pLast = nullptr;        // topmost child
    ssView* m_pActive = nullptr;
};

class DrawView : public virtual ssView {
public:
    using UpdateCallback = void (*)(DrawView* view);

    explicit DrawView(int tag = 0);

    // The point and int forms pass on to the float form.
    virtual void SetPosition(const POINT& point);
    virtual void SetPosition(int x, int y);
    virtual void SetPosition(float x, float y);
    virtual void GetBounds(RECT* bounds);
    virtual void GetScreenOrigin(POINT* points, int count);
    virtual void LocalToScreen(RECT* rect);
    virtual void ScreenToLocal(POINT* points, int count);
    virtual void ScreenToLocal(RECT* rect);
    virtual void ApplyTransform(Matrix4& matrix);
    virtual void AccumulateWorld(WORLDRECORD& world);

    void Update() override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;

    int Tag() const { return m_nTag; }
    void SetUpdateCallback(UpdateCallback callback) { m_pfnUpdate = callback; }
    float X() const { return m_position[0]; }
    float Y() const { return m_position[1]; }
    void SetPivot(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetRotation(int32_t a, int32_t b, int32_t c);
    void SetPreRotation(int32_t a, int32_t b, int32_t c);
    void SetTransformFlags(int flags) { m_nTransformFlags = flags; }
    const WORLDRECORD& World() const { return m_world; }

protected:
    // World := the reset values, then the parent's (VM_GETWORLD).
    void ResetWorldFromParent();
    // The screen position of this view's origin through its parent's matrix.
    void ScreenOrigin(int& x, int& y);
    // Stores x, y (z stays).
    void StorePosition(float x, float y);

    int m_nTag;
    UpdateCallback m_pfnUpdate = nullptr;
    Matrix4* m_pMatrix = nullptr;           // the current matrix while traversing
    float m_position[3] = {0, 0, 0};
    float m_pivot[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    int32_t m_rotation[3] = {0, 0, 0};
    int32_t m_preRotation[3] = {0, 0, 0};
    int m_nTransformFlags = kTransformPivot | kTransformScale;
    WORLDRECORD m_world;

private:
    friend class DrawGroup;
};

class DrawGroup : public DrawView, public ssGroup {
public:
    explicit DrawGroup(int tag = 0) : DrawView(tag) {}

    void GetBounds(RECT* bounds) override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;
    void Update() override;

    void SetSize(int width, int height);
    int Width() const { return m_wWidth; }
    int Height() const { return m_wHeight; }

protected:
    uint16_t m_wWidth = 0;
    uint16_t m_wHeight = 0;
};

class DxDrawView : public DrawView {
public:
    explicit DxDrawView(int tag = 0) : DrawView(tag) {}

    using DrawView::SetPosition;
    // Stores the position and invalidates with 1 (the int forms come here too).
    void SetPosition(float x, float y) override;
    void SetFlags(uint16_t bits, bool on) override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;

    // The empty rectangle at the rounded position.
    virtual void GetPositionBounds(RECT* bounds);
    // The rectangle the view covers on screen under `transform`; empty here.
    virtual void GetScreenRect(const Matrix4& transform, RECT* rect);
    virtual void Invalidate(int bits) { m_nDirty |= bits; }

    int DirtyBits() const { return m_nDirty; }
    const RECT& PreviousRect() const { return m_rcPrevious; }
    const RECT& CurrentRect() const { return m_rcCurrent; }

protected:
    virtual void CollectDirty(DirtyRectList& list);
    virtual void Commit();

    int m_nDirty = 0;
    RECT m_rcPrevious{0, 0, 0, 0};
    RECT m_rcCurrent{0, 0, 0, 0};
};

class DxDrawGroup : public DrawGroup {
public:
    explicit DxDrawGroup(int tag = 0) : DrawGroup(tag) {}
    ~DxDrawGroup() override;

    using DrawView::SetPosition;
    // Stores the position and sends VM_INVALIDATE with 1 to itself (so to every child).
    void SetPosition(float x, float y) override;
    void SetFlags(uint16_t bits, bool on) override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;
    void Draw(PaintContext& context) override;
    bool ComposePlain(const PaintContext& context, uint32_t& pixel) override;

protected:
    virtual void CollectDirty(DirtyRectList& list);
    bool HitTest(POINT& point, ssView** result);
};

class DxSprite : public DxDrawView {
public:
    // Without a cell the cell is the whole surface with the hot spot at 0, 0.  The blend
    // parameters start with the mode word `mode`, opacity 32 and zeros.
    DxSprite(DxSurface32* surface, const SPRITECELL* cell, uint32_t mode, int tag = 0);

    // Shows `surface` (not owned); the previous one is released when owned.
    void SetSurface(DxSurface32* surface);
    // Copies the cell (null: the whole surface).
    void SetCell(const SPRITECELL* cell);
    // The sprite keeps the caller's reference to the surface and releases it with itself
    // (once, however often this is called).
    void TakeOwnership();

    void GetScreenRect(const Matrix4& transform, RECT* rect) override;
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override;
    void Draw(PaintContext& context) override;
    bool ComposePlain(const PaintContext& context, uint32_t& pixel) override;

    // New blend parameters; the sprite is repainted whole at the next frame.
    void SetParams(const BLTPARAMS& params);
    // From now on the sprite keeps what lies under it (dxdraw/under_cache.h), for a sprite
    // that changes often over a picture that seldom does.
    void KeepWhatLiesUnder();
    // Where the surface's pixels may be other than wholly transparent (T 255), in the
    // surface's coordinates: all of it here; a sprite that knows better tells less.
    virtual RECT InkBounds() const;

    DxSurface32* Surface() const { return m_pSurface; }
    const SPRITECELL& Cell() const { return m_cell; }
    const BLTPARAMS& Params() const { return m_params; }

protected:
    void CollectDirty(DirtyRectList& list) override;
    void Commit() override;
    // Adds the rectangle, or only its changed part when nothing but the pixels changed.
    void AddSpriteRect(DirtyRectList& list, const RECT& rect);
    static SPRITECELL WholeCell(const DxSurface32* surface);

    DxSurface32* m_pSurface;
    SPRITECELL m_cell;
    lib::Ref<DxSurface32> m_ownedSurface;   // m_pSurface when the sprite owns it
    BLTPARAMS m_params;
    std::unique_ptr<UnderLayerCache> m_pUnderCache;   // null unless KeepWhatLiesUnder
};

// A sprite that shows its own surface.
class DxSurfaceSprite32 : public DxSprite, public DxSurface32 {
public:
    // A transparent surface of width × height, the whole of it as cell, marked modified.
    DxSurfaceSprite32(int width, int height, uint32_t mode = 0, int tag = 0);

    // Leaves its group; destroys the sprite when this was the last reference.
    int Release() override;
};

}  // namespace DxDraw
