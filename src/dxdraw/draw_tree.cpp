// The draw tree: ssView, ssGroup, DrawView, DrawGroup, DxDrawView, DxDrawGroup, DxSprite
// and DxSurfaceSprite32, and DirtyRectList.
#include <cmath>

#include "dxdraw/draw_tree.h"

namespace DxDraw {

// ---------------------------------------------------------------------------------------
// [SECTION] DirtyRectList

void DirtyRectList::Reset(int mode) {
    m_nMode = mode;
    m_nCount = 0;
    m_rects[0] = RECT{0, 0, 0, 0};
    m_pUnderCache = nullptr;
}

// Mode 0 keeps one rectangle that grows around whatever is added: (0,0,10,10) and (20,5,30,15)
// become (0,0,30,15). The other modes keep separate rectangles and drop those already covered.
void DirtyRectList::Add(const RECT& rect) {
    if (IsRectEmpty(rect) || m_nCount >= m_nCapacity) return;
    if (m_nMode == 0) {
        m_rects[0] = UnionRects(m_nCount == 0 ? RECT{0, 0, 0, 0} : m_rects[0], rect);
        m_nCount = 1;
        return;
    }
    for (int i = 0; i < m_nCount; ++i) {
        if (!IsRectEmpty(m_rects[i]) && RectContains(m_rects[i], rect)) return;
    }
    for (int i = 0; i < m_nCount; ++i) {
        // A swallowed rectangle is emptied but keeps its slot, so the count does not shrink and
        // readers must expect empty entries. With A (0,0,10,10) and B (50,50,60,60) listed, adding
        // (0,0,20,20) empties A and leaves a count of 3.
        if (RectContains(rect, m_rects[i])) m_rects[i] = RECT{0, 0, 0, 0};
    }
    m_rects[m_nCount++] = rect;
}

// ---------------------------------------------------------------------------------------
// [SECTION] ssView

ssView::~ssView() {
    // Only a view deleted without Destroy still has a parent here. It is unlinked without a
    // message, since the derived parts that would answer one are already gone.
    if (m_pParent != nullptr) DetachQuiet();
}

// The message goes out first, while the parent can still be reached: DxDrawView answers it by
// sending its painted rectangle upwards.
void ssView::Detach() {
    OnMessage(VM_DETACHING, 0, 0);
    Hide();
    DetachQuiet();
}

// The object deletes itself, so it must have been made with new, and nothing may touch it after
// the call.
void ssView::Destroy() {
    Detach();
    delete this;
}

// Code 0 with a pointer to an int adds one to that int; sent to everyone, it counts the views that
// let it through to here, 3 for a group with two children. The answer 1 means nothing special,
// whereas 0 is what FindUnhandled looks for.
int ssView::OnMessage(int code, intptr_t arg1, intptr_t) {
    if (code == 0 && arg1 != 0) ++*MessagePointer<int>(arg1);
    return 1;
}

// A view without children treats the first four kinds alike. FindUnhandled turns the answer round:
// 0 from OnMessage yields the view's own address, any other answer yields 0.
intptr_t ssView::Dispatch(DispatchKind kind, int code, intptr_t arg1, intptr_t arg2) {
    switch (kind) {
        case DispatchKind::Self:
        case DispatchKind::ActiveChild:
        case DispatchKind::FirstChild:
        case DispatchKind::Everyone: return OnMessage(code, arg1, arg2);
        case DispatchKind::FindUnhandled: return OnMessage(code, arg1, arg2) != 0 ? 0 : MessageArg(this);
    }
    return 1;
}

void ssView::Update() {}
void ssView::Draw(PaintContext&) {}
// True promises that pixel now accounts for what Draw would do. A hidden view draws nothing and
// can promise that; a visible one refuses unless its class works it out.
bool ssView::ComposePlain(const PaintContext&, uint32_t&) { return !IsVisible(); }

void ssView::SetFlags(uint16_t bits, bool on) {
    m_wFlags = on ? static_cast<uint16_t>(m_wFlags | bits) : static_cast<uint16_t>(m_wFlags & ~bits);
}

void ssView::Show() {
    if (!IsVisible()) SetFlags(kViewVisible, true);
}

void ssView::Hide() {
    if (IsVisible()) SetFlags(kViewVisible, false);
}

// Neither hides the view nor tells it anything, which is what a move from one group to another
// needs.
void ssView::DetachQuiet() {
    if (m_pParent != nullptr) m_pParent->Unlink(this);
}

// ---------------------------------------------------------------------------------------
// [SECTION] ssGroup

ssGroup::~ssGroup() { DestroyChildren(); }

// All children are hidden first and then destroyed from the topmost down. Each Destroy unlinks the
// child and so moves m_pLast to the one before it, until the last leaves it null: A, B, C go in
// the order C, B, A.
void ssGroup::DestroyChildren() {
    for (ssView* child = FirstChild(); child != nullptr;) {
        ssView* next = child == m_pLast ? nullptr : child->m_pNext;
        child->Hide();
        child = next;
    }
    while (m_pLast != nullptr) m_pLast->Destroy();
}

// The children form a ring in painting order in which the last points to the first, so m_pLast
// gives both ends. Adding C to A, B sets C's next to A and B's next to C, and C becomes the last
// and topmost. A view that is already in this group is unlinked first and thereby raised to the
// top.
void ssGroup::AddChild(ssView* view) {
    if (view->m_pParent != nullptr) view->DetachQuiet();
    view->m_pParent = this;
    if (m_pLast == nullptr) {
        view->m_pNext = view;
    } else {
        view->m_pNext = m_pLast->m_pNext;
        m_pLast->m_pNext = view;
    }
    m_pLast = view;
    // Sent once the links are complete, so the handler can use its parent.
    view->OnMessage(VM_ATTACHED, 0, 0);
}

// The view enters the ring at the same place as in AddChild, between last and first, but m_pLast
// stays: it becomes the first child and is painted under the others.
void ssGroup::AddChildBelow(ssView* view) {
    if (view->m_pParent != nullptr) view->DetachQuiet();
    view->m_pParent = this;
    if (m_pLast == nullptr) {
        view->m_pNext = view;
        m_pLast = view;
    } else {
        view->m_pNext = m_pLast->m_pNext;
        m_pLast->m_pNext = view;
    }
    view->OnMessage(VM_ATTACHED, 0, 0);
}

// Keeps the flag and m_pActive in step, so that at most one child carries the flag. The view must
// be a child of this group or null, as Unlink clears the pointer only for its own children.
void ssGroup::SetActiveChild(ssView* view) {
    if (m_pActive != nullptr) m_pActive->m_wFlags &= static_cast<uint16_t>(~kViewActiveChild);
    m_pActive = view;
    if (view != nullptr) view->m_wFlags |= kViewActiveChild;
}

int ssGroup::ChildCount() const {
    int count = 0;
    // The ring has no null end, so a walk has to stop at m_pLast; following m_pNext alone would go
    // round for ever.
    for (ssView* child = FirstChild(); child != nullptr; child = child == m_pLast ? nullptr : child->m_pNext) {
        ++count;
    }
    return count;
}

// An active child that leaves hands the activity to its next sibling, unless it was the
// topmost child; then the group has no active child.
void ssGroup::Unlink(ssView* view) {
    // The links run one way only, so the predecessor is found by going round from the last child.
    // The view must be in this ring, or the search does not end; for an only child the predecessor
    // is the view itself.
    ssView* previous = m_pLast;
    while (previous->m_pNext != view) previous = previous->m_pNext;
    bool wasLast = view == m_pLast;
    ssView* next = view->m_pNext;
    if (next == view) {
        m_pLast = nullptr;
    } else {
        previous->m_pNext = next;
        if (wasLast) m_pLast = previous;
    }
    // This also takes the active flag off the leaving view, and it uses the next sibling saved
    // above because the view's own link is about to be cleared.
    if (m_pActive == view) SetActiveChild(wasLast || next == view ? nullptr : next);
    view->m_pParent = nullptr;
    view->m_pNext = nullptr;
}

void ssGroup::SendToChildren(int code, intptr_t arg1, intptr_t arg2) {
    for (ssView* child = FirstChild(); child != nullptr;) {
        // The sibling is fetched before the message, so a child may unlink or destroy itself while
        // it answers. It must not remove that next sibling.
        ssView* next = child == m_pLast ? nullptr : child->m_pNext;
        child->OnMessage(code, arg1, arg2);
        child = next;
    }
}

// ActiveChild and FirstChild pass straight down the chain to a view without children; the groups
// on the way do not see the message, and an empty link answers 1. Everyone and FindUnhandled visit
// the group before its children, bottom to top and depth first.
intptr_t ssGroup::Dispatch(DispatchKind kind, int code, intptr_t arg1, intptr_t arg2) {
    switch (kind) {
        case DispatchKind::Self: return OnMessage(code, arg1, arg2);
        case DispatchKind::ActiveChild:
            return m_pActive == nullptr ? 1 : m_pActive->Dispatch(kind, code, arg1, arg2);
        case DispatchKind::FirstChild:
            return FirstChild() == nullptr ? 1 : FirstChild()->Dispatch(kind, code, arg1, arg2);
        case DispatchKind::Everyone: {
            int result = OnMessage(code, arg1, arg2);
            for (ssView* child = FirstChild(); child != nullptr;) {
                ssView* next = child == m_pLast ? nullptr : child->m_pNext;
                child->Dispatch(kind, code, arg1, arg2);
                child = next;
            }
            // The children's answers are dropped; the caller gets the group's own.
            return result;
        }
        case DispatchKind::FindUnhandled: {
            // The cast makes the number the address of the ssView part, the same form a childless
            // view returns, so the receiver can turn either back into an ssView pointer.
            if (OnMessage(code, arg1, arg2) == 0) return MessageArg(static_cast<ssView*>(this));
            for (ssView* child = FirstChild(); child != nullptr;) {
                ssView* next = child == m_pLast ? nullptr : child->m_pNext;
                if (intptr_t result = child->Dispatch(kind, code, arg1, arg2)) return result;
                child = next;
            }
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// [SECTION] DrawView

namespace {

// The neutral values for AccumulateWorld: scale starts at 1 because it is multiplied, the others
// at 0 because they are added.
WORLDRECORD ResetWorld() {
    return WORLDRECORD{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
}

}  // namespace

DrawView::DrawView(int tag) : m_nTag(tag), m_world(ResetWorld()) {}

void DrawView::SetPosition(const POINT& point) { SetPosition(point.x, point.y); }
void DrawView::SetPosition(int x, int y) { SetPosition(static_cast<float>(x), static_cast<float>(y)); }
void DrawView::SetPosition(float x, float y) { StorePosition(x, y); }

// Stores x and y without asking for a repaint, and leaves z alone. The drawing classes call it
// before they invalidate in their own way.
void DrawView::StorePosition(float x, float y) {
    m_position[0] = x;
    m_position[1] = y;
}

// Only stored: ApplyTransform uses the pivot when kTransformPivot is set, and nothing is
// invalidated here. Scale and the two rotations have flags of their own in the same manner.
void DrawView::SetPivot(float x, float y, float z) {
    m_pivot[0] = x;
    m_pivot[1] = y;
    m_pivot[2] = z;
}

void DrawView::SetScale(float x, float y, float z) {
    m_scale[0] = x;
    m_scale[1] = y;
    m_scale[2] = z;
}

void DrawView::SetRotation(int32_t a, int32_t b, int32_t c) {
    m_rotation[0] = a;
    m_rotation[1] = b;
    m_rotation[2] = c;
}

void DrawView::SetPreRotation(int32_t a, int32_t b, int32_t c) {
    m_preRotation[0] = a;
    m_preRotation[1] = b;
    m_preRotation[2] = c;
}

// Leaves the rectangle untouched, so the caller must give it a value beforehand.
void DrawView::GetBounds(RECT*) {}

// The parent answers VM_GETWORLD by writing its own record and matrix pointer into this view, so
// its record must be up to date by then. Without a parent the record stays neutral.
void DrawView::ResetWorldFromParent() {
    m_world = ResetWorld();
    if (Parent() != nullptr) Parent()->OnMessage(VM_GETWORLD, MessageArg(this), 0);
}

// Without a free level of the stack (asked in the middle of a traversal as deep as the
// stack) the parent's transform cannot be built: the position is taken as it stands.
void DrawView::ScreenOrigin(int& x, int& y) {
    ScopedMatrix level;
    Matrix4 transform = IdentityMatrix();
    if (level.Pushed()) {
        level.Top() = transform;
        // The ancestors multiply their transforms into this level, the outermost first. The view's
        // own position is mapped through the result afterwards: a child at (10,5) in a group at
        // (100,50) gives (110,55).
        if (Parent() != nullptr) Parent()->OnMessage(VM_BUILDMATRIX, 0, 0);
        transform = level.Top();
    }
    MapPoint(transform, m_position[0], m_position[1], m_position[2], x, y);
}

// The origin is added to what the points hold, so they go in as local coordinates: with an origin
// of (110,55), (10,5) becomes (120,60). To get the origin itself, pass zeroed points.
void DrawView::GetScreenOrigin(POINT* points, int count) {
    int x, y;
    ScreenOrigin(x, y);
    for (int i = 0; i < count; ++i) {
        points[i].x += x;
        points[i].y += y;
    }
}

void DrawView::LocalToScreen(RECT* rect) {
    int x, y;
    ScreenOrigin(x, y);
    *rect = OffsetRect(*rect, x, y);
}

// Undoes the shift of GetScreenOrigin only; scale and rotation of the groups above are not
// reversed.
void DrawView::ScreenToLocal(POINT* points, int count) {
    int x, y;
    ScreenOrigin(x, y);
    for (int i = 0; i < count; ++i) {
        points[i].x -= x;
        points[i].y -= y;
    }
}

void DrawView::ScreenToLocal(RECT* rect) {
    int x, y;
    ScreenOrigin(x, y);
    *rect = OffsetRect(*rect, -x, -y);
}

// Each step goes in front of the matrix: the pivot acts first on a point, then the
// scale, the rotation, the position and the pre-rotation.
void DrawView::ApplyTransform(Matrix4& matrix) {
    if (m_nTransformFlags & kTransformPreRotate) {
        matrix = MultiplyMatrix(RotationMatrix(m_preRotation[0], m_preRotation[1], m_preRotation[2]), matrix);
    }
    matrix = TranslateInFront(m_position[0], m_position[1], m_position[2], matrix);
    // A scale of 1 and a pivot of 0 change nothing of a finite matrix that the translation
    // made (whose sums from +0 hold no -0): most views have both, and skip them.
    const bool unscaled = m_scale[0] == 1.0f && m_scale[1] == 1.0f && m_scale[2] == 1.0f;
    const bool unpivoted = m_pivot[0] == 0.0f && m_pivot[1] == 0.0f && m_pivot[2] == 0.0f;
    // The matrix must be finite for the shortcut, because multiplying an infinity by the zeros of
    // a neutral step would give NaN, and the result would differ from that of the full path.
    if (!(m_nTransformFlags & kTransformRotate) && unscaled && unpivoted && IsFinite(matrix)) return;
    if (m_nTransformFlags & kTransformRotate) {
        matrix = MultiplyMatrix(RotationMatrix(m_rotation[0], m_rotation[1], m_rotation[2]), matrix);
    }
    if (m_nTransformFlags & kTransformScale) matrix = ScaleInFront(m_scale[0], m_scale[1], m_scale[2], matrix);
    // The pivot is subtracted so that the pivot point itself lands on the position. With pivot
    // (16,16), scale 2 and position (100,100), the point (16,16) goes to (100,100) and (17,16) to
    // (102,100).
    if (m_nTransformFlags & kTransformPivot) matrix = TranslateInFront(-m_pivot[0], -m_pivot[1], -m_pivot[2], matrix);
}

// Plain sums and products, one axis at a time: a position is not scaled by the groups above it. A
// child at 10 in a group at 100 with scale 2 records 110, while the matrix puts it at 120. Call it
// once after each ResetWorldFromParent, since a second call would add the view's values twice.
void DrawView::AccumulateWorld(WORLDRECORD& world) {
    for (int i = 0; i < 3; ++i) {
        world.position[i] += m_position[i];
        world.pivot[i] += m_pivot[i];
        world.scale[i] *= m_scale[i];
        world.rotation[i] += m_rotation[i];
        world.preRotation[i] += m_preRotation[i];
    }
}

void DrawView::Update() {
    if (m_pfnUpdate != nullptr) m_pfnUpdate(this);
}

int DrawView::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    // On a group this runs only the group's own callback; DrawGroup::Update is the call that goes
    // on to the children.
    if (code == VM_UPDATE) {
        if (m_pfnUpdate != nullptr) m_pfnUpdate(this);
        return 1;
    }
    return ssView::OnMessage(code, arg1, arg2);
}

// ---------------------------------------------------------------------------------------
// [SECTION] DrawGroup

void DrawGroup::SetSize(int width, int height) {
    // Sizes are kept in 16 bits, so both must lie within 0 to 65,535.
    m_wWidth = static_cast<uint16_t>(width);
    m_wHeight = static_cast<uint16_t>(height);
}

void DrawGroup::GetBounds(RECT* bounds) {
    int x, y;
    // This goes before ResetWorldFromParent for a reason: it makes the groups above rebuild their
    // records, which are then copied from the parent. A width of 200 under a total scale of 1.5
    // gives bounds 300 wide.
    ScreenOrigin(x, y);
    ResetWorldFromParent();
    AccumulateWorld(m_world);
    *bounds = RECT{x, y, x + static_cast<int>(m_wWidth * m_world.scale[0]),
                   y + static_cast<int>(m_wHeight * m_world.scale[1])};
}

int DrawGroup::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    switch (code) {
        // Answers by writing into the child that asks, whose address is arg1.
        case VM_GETWORLD: {
            auto* child = MessagePointer<DrawView>(arg1);
            child->m_world = m_world;
            child->m_pMatrix = m_pMatrix;
            return 1;
        }
        case VM_BUILDMATRIX:
            // The recursion climbs first, so the outermost group is applied before the inner ones.
            // For group B at 10 inside group A at 100, a point at 1 in B comes out at 111.
            if (Parent() != nullptr) Parent()->OnMessage(VM_BUILDMATRIX, 0, 0);
            ResetWorldFromParent();
            AccumulateWorld(m_world);
            ApplyTransform(ViewMatrices().Top());
            m_pMatrix = &ViewMatrices().Top();
            return 1;
        default: return DrawView::OnMessage(code, arg1, arg2);
    }
}

void DrawGroup::Update() {
    DrawView::Update();
    for (ssView* child = FirstChild(); child != nullptr;) {
        // Fetched before the call because an update callback may destroy its own view.
        ssView* next = child == LastChild() ? nullptr : child->NextSibling();
        child->Update();
        child = next;
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] DxDrawView

void DxDrawView::SetPosition(float x, float y) {
    // Marked as moved on each call, even when the position stays the same.
    StorePosition(x, y);
    Invalidate(kDirtyMoved);
}

void DxDrawView::SetFlags(uint16_t bits, bool on) {
    // Compared before the flags change, since afterwards the two would always agree. Only a call
    // with kViewVisible alone is taken as a change of visibility.
    bool visibilityChanges = bits == kViewVisible && IsVisible() != on;
    DrawView::SetFlags(bits, on);
    if (visibilityChanges) Invalidate(kDirtyShown);
}

// An empty rectangle at the position, in the parent's coordinates. Halves round away from zero:
// 2.5 gives 3 and -2.5 gives -3.
void DxDrawView::GetPositionBounds(RECT* bounds) {
    int x = static_cast<int>(std::lround(m_position[0]));
    int y = static_cast<int>(std::lround(m_position[1]));
    *bounds = RECT{x, y, x, y};
}

// A view that paints nothing of its own has no place on the screen, so CollectDirty adds nothing
// for it.
void DxDrawView::GetScreenRect(const Matrix4&, RECT* rect) { *rect = RECT{0, 0, 0, 0}; }

// Reports the place painted last time and the new one: a 32 by 32 view moved from (0,0) to (10,0)
// adds (0,0,32,32) and (10,0,42,32). The top of the matrix stack must hold the parent's transform.
// m_rcCurrent is worked out even for a clean view, as Commit and the sprites' drawing rely on it.
void DxDrawView::CollectDirty(DirtyRectList& list) {
    if (!IsRectEmpty(m_rcPrevious) && m_nDirty != 0) list.Add(m_rcPrevious);
    GetScreenRect(ViewMatrices().Top(), &m_rcCurrent);
    if (!IsRectEmpty(m_rcCurrent) && m_nDirty != 0) list.Add(m_rcCurrent);
}

// Belongs after the frame is painted. Run earlier, it would overwrite the old rectangle before
// CollectDirty could report it, and the old image would stay on the screen.
void DxDrawView::Commit() {
    m_rcPrevious = m_rcCurrent;
    m_nDirty = 0;
}

int DxDrawView::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    switch (code) {
        case VM_ATTACHED: Invalidate(kDirtyShown); return 1;
        case VM_DETACHING:
            // Once the view is unlinked, no CollectDirty reaches it, so the place it was painted
            // at is handed to the parent now.
            if (!IsRectEmpty(m_rcPrevious) && Parent() != nullptr) {
                Parent()->OnMessage(VM_DIRTYRECT, MessageArg(&m_rcPrevious), 0);
            }
            return 1;
        case VM_COLLECTDIRTY: CollectDirty(*MessagePointer<DirtyRectList>(arg2)); return 1;
        case VM_COMMIT: Commit(); return 1;
        case VM_INVALIDATE: Invalidate(static_cast<int>(arg1)); return 1;
        default: return DrawView::OnMessage(code, arg1, arg2);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] DxDrawGroup

// The children go while the group is still a DxDrawGroup, so the rectangles they leave
// reach the screen.
DxDrawGroup::~DxDrawGroup() { DestroyChildren(); }

void DxDrawGroup::SetPosition(float x, float y) {
    StorePosition(x, y);
    // The group paints nothing itself, so the mark goes to the children, which all move with it.
    OnMessage(VM_INVALIDATE, kDirtyMoved, 0);
}

void DxDrawGroup::SetFlags(uint16_t bits, bool on) {
    bool visibilityChanges = bits == kViewVisible && IsVisible() != on;
    DrawGroup::SetFlags(bits, on);
    if (visibilityChanges) OnMessage(VM_INVALIDATE, kDirtyShown, 0);
}

// A group nested deeper than the matrix stack (the push reports the assertion) leaves
// its children out of the frame rather than placing them through another group's matrix.
void DxDrawGroup::CollectDirty(DirtyRectList& list) {
    // Visibility is deliberately not tested for reporting: the children of a group that was just
    // hidden still add their old rectangles, and since Draw then skips the group, what lies below
    // appears there.
    ResetWorldFromParent();
    AccumulateWorld(m_world);
    ScopedMatrix level;
    if (!level.Pushed()) return;
    ApplyTransform(level.Top());
    // Record and pointer are set before the children are called, because nested groups copy both
    // through VM_GETWORLD. The level is given back on return, so siblings find the parent's matrix
    // again.
    m_pMatrix = &level.Top();
    SendToChildren(VM_COLLECTDIRTY, 0, MessageArg(&list));
}

void DxDrawGroup::Draw(PaintContext& context) {
    if (!IsVisible()) return;
    // The level used by CollectDirty is long gone, so record and matrix are built again in the
    // same way.
    ResetWorldFromParent();
    AccumulateWorld(m_world);
    ScopedMatrix level;
    if (!level.Pushed()) return;
    ApplyTransform(level.Top());
    m_pMatrix = &level.Top();
    for (ssView* child = FirstChild(); child != nullptr;) {
        ssView* next = child == LastChild() ? nullptr : child->NextSibling();
        child->Draw(context);
        child = next;
    }
}

// The children in the order Draw paints them, at the matrix depth Draw gives them.
bool DxDrawGroup::ComposePlain(const PaintContext& context, uint32_t& pixel) {
    if (!IsVisible()) return true;
    if (ViewMatrices().Depth() >= kMatrixStackDepth) return false;   // Draw's push would be refused
    // No transform is applied, because sprites compare with the rectangle they stored in
    // CollectDirty. The level is taken only so that deeper groups count the same depth as in Draw.
    ScopedMatrix level;
    for (ssView* child = FirstChild(); child != nullptr; child = child == LastChild() ? nullptr : child->NextSibling()) {
        // The pixel is carried from child to child, bottom to top; the first refusal ends the
        // attempt for the whole group.
        if (!child->ComposePlain(context, pixel)) return false;
    }
    return true;
}

// Children are asked from the topmost down; the first to answer wins.
bool DxDrawGroup::HitTest(POINT& point, ssView** result) {
    if (!IsVisible()) return false;
    POINT saved = point;
    // The point is moved into the group's coordinates by its position alone, cut to whole pixels:
    // 10.7 counts as 10. After a hit it stays in the coordinates of the view that was hit; after a
    // miss it is restored.
    point.x -= static_cast<int>(m_position[0]);
    point.y -= static_cast<int>(m_position[1]);
    for (ssView* child = LastChild(); child != nullptr;) {
        child->OnMessage(VM_HITTEST, MessageArg(&point), MessageArg(result));
        // The children answer through result, so it must be null on entry, or the first child
        // asked would seem to be hit.
        if (*result != nullptr) return true;
        // The ring would lead from the first child back to the last, so the downward walk has to
        // end here.
        if (child == FirstChild()) break;
        ssView* previous = child;
        while (previous->NextSibling() != child) previous = previous->NextSibling();
        child = previous;
    }
    point = saved;
    return false;
}

int DxDrawGroup::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    switch (code) {
        case VM_COLLECTDIRTY: CollectDirty(*MessagePointer<DirtyRectList>(arg2)); return 1;
        case VM_COMMIT:
        // The group keeps no painted rectangle of its own; both messages concern only the views
        // below it.
        case VM_INVALIDATE: SendToChildren(code, arg1, arg2); return 1;
        // The rectangle of a leaving view climbs from group to group until an ancestor outside
        // this class takes it.
        case VM_DIRTYRECT:
            if (Parent() != nullptr) Parent()->OnMessage(VM_DIRTYRECT, arg1, arg2);
            return 1;
        case VM_HITTEST:
            HitTest(*MessagePointer<POINT>(arg1), MessagePointer<ssView*>(arg2));
            return 1;
        case VM_DETACHING:
            // A group that leaves takes its children's painted rectangles with it: they
            // are reported now, while the group is still attached, so they get repainted.
            SendToChildren(VM_DETACHING, arg1, arg2);
            return 1;
        default: return DrawGroup::OnMessage(code, arg1, arg2);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] DxSprite

SPRITECELL DxSprite::WholeCell(const DxSurface32* surface) {
    int width = surface == nullptr ? 0 : surface->Width();
    int height = surface == nullptr ? 0 : surface->Height();
    return SPRITECELL{static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0, 0, 0, width, height, 0};
}

DxSprite::DxSprite(DxSurface32* surface, const SPRITECELL* cell, uint32_t mode, int tag)
    : DxDrawView(tag), m_pSurface(surface), m_cell(cell != nullptr ? *cell : WholeCell(surface)),
      m_params{} {
    m_params.flags = mode;
    m_params.level = 32;
}

void DxSprite::TakeOwnership() {
    // A second call does nothing, so the surface is not taken over twice.
    if (m_ownedSurface == nullptr) m_ownedSurface.Reset(m_pSurface);
}

// An owned surface is let go first, and the new one is only borrowed until TakeOwnership is
// called. The cell is kept, so a surface of another size needs SetCell as well.
void DxSprite::SetSurface(DxSurface32* surface) {
    m_ownedSurface.Reset();
    m_pSurface = surface;
    Invalidate(kDirtyShown);
}

// A blend change repaints the whole sprite, as a new cell does.
void DxSprite::SetParams(const BLTPARAMS& params) {
    m_params = params;
    Invalidate(kDirtyShown);
}

void DxSprite::SetCell(const SPRITECELL* cell) {
    m_cell = cell != nullptr ? *cell : WholeCell(m_pSurface);
    OnMessage(VM_INVALIDATE, kDirtyShown, 0);
}

// Scale and rotation move the position only; the pixels are drawn unscaled.
void DxSprite::GetScreenRect(const Matrix4& transform, RECT* rect) {
    if (!IsVisible()) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    int sx, sy;
    MapPoint(transform, m_position[0], m_position[1], m_position[2], sx, sy);
    // The hot spot lands on the mapped position: at (100,100) with hot spot (16,32), a 32 by 32
    // cell covers (84,68,116,100).
    int left = sx - m_cell.hotX;
    int top = sy - m_cell.hotY;
    *rect = RECT{left, top, left + m_cell.width, top + m_cell.height};
}

void DxSprite::AddSpriteRect(DirtyRectList& list, const RECT& rect) {
    if (IsRectEmpty(rect) || m_nDirty == 0) return;
    // Any reason besides changed pixels (moved, shown, new cell) needs the whole rectangle.
    if (m_nDirty != kDirtyContent) {
        list.Add(rect);
        return;
    }
    RECT source{m_cell.left, m_cell.top, m_cell.right, m_cell.bottom};
    // Only the changed part inside the cell is reported, shifted from surface to screen. With the
    // cell at (64,0,96,32) drawn at (200,100), a change of (70,4,80,10) becomes (206,104,216,110).
    RECT changed = IntersectRects(m_pSurface->ModifiedRect(), source);
    if (!IsRectEmpty(changed)) list.Add(OffsetRect(changed, rect.left - source.left, rect.top - source.top));
}

void DxSprite::KeepWhatLiesUnder() {
    if (m_pUnderCache == nullptr) m_pUnderCache = std::make_unique<UnderLayerCache>(*this);
}

// The rectangles in the list before the sprite adds its own are the changes under it.
void DxSprite::CollectDirty(DirtyRectList& list) {
    // Drawing into the surface does not notify the sprite, so the change is picked up here, before
    // AddSpriteRect looks at m_nDirty.
    if (m_pSurface != nullptr && !IsRectEmpty(m_pSurface->ModifiedRect())) m_nDirty |= kDirtyContent;
    if (m_pUnderCache) m_pUnderCache->NoteChangesUnder(list);
    AddSpriteRect(list, m_rcPrevious);
    GetScreenRect(ViewMatrices().Top(), &m_rcCurrent);
    AddSpriteRect(list, m_rcCurrent);
    // The last argument is true when something other than the surface's pixels changed, such as
    // place, cell or visibility.
    if (m_pUnderCache) m_pUnderCache->NoteSprite(list, m_rcCurrent, (m_nDirty & ~kDirtyContent) != 0);
}

void DxSprite::Commit() {
    DxDrawView::Commit();
    // Otherwise the same change would be reported in each later frame. All sprites showing this
    // surface must have collected before one of them commits, or the others miss the change.
    if (m_pSurface != nullptr) m_pSurface->ClearModifiedRect();
}

int DxSprite::OnMessage(int code, intptr_t arg1, intptr_t arg2) {
    if (code != VM_HITTEST) return DxDrawView::OnMessage(code, arg1, arg2);
    if (!IsVisible() || m_pSurface == nullptr) return 1;
    POINT& point = *MessagePointer<POINT>(arg1);
    POINT saved = point;
    point.x -= static_cast<int>(m_position[0]);
    point.y -= static_cast<int>(m_position[1]);
    // The test is by rectangle, so transparent pixels count as hits; a width of 32 accepts x from
    // 0 to 31. The size comes from the last CollectDirty. A hit leaves the point relative to the
    // sprite, and a miss restores it for the next view asked.
    if (point.x >= 0 && point.x <= RectWidth(m_rcCurrent) - 1 && point.y >= 0 &&
        point.y <= RectHeight(m_rcCurrent) - 1) {
        *MessagePointer<ssView*>(arg2) = this;
    } else {
        point = saved;
    }
    return 1;
}

void DxSprite::Draw(PaintContext& context) {
    const bool resumed = context.resumeAt == this;
    // While resumeAt names another sprite, this one lies below the starting point and is skipped.
    // Reaching the named one clears the field, so the views above it draw normally.
    if (context.resumeAt != nullptr && !resumed) return;
    context.resumeAt = nullptr;
    if (context.target == nullptr) return;
    // The rectangle is one the cache holds (the screen asked it): what lies under the
    // sprite comes from there, blended with the sprite on the way.
    if (resumed) {
        m_pUnderCache->DrawSpriteOver(*context.target, context.clip);
        return;
    }
    if (!IsVisible() || m_pSurface == nullptr) return;
    const RECT clip = IntersectRects(m_rcCurrent, context.clip);
    if (IsRectEmpty(clip)) return;
    const RECT source{m_cell.left, m_cell.top, m_cell.right, m_cell.bottom};
    // Must run before the Blt, while the target still shows what lies under the sprite.
    if (m_pUnderCache) m_pUnderCache->Capture(*context.target, clip);
    // The full corner is passed next to the clip, so that a clipped sprite still takes the right
    // source pixels.
    context.target->Blt(m_rcCurrent.left, m_rcCurrent.top, m_pSurface, &source, &clip, &m_params);
}

RECT DxSprite::InkBounds() const {
    return m_pSurface == nullptr ? RECT{0, 0, 0, 0} : RECT{0, 0, m_pSurface->Width(), m_pSurface->Height()};
}

// The same Blt as Draw, asked instead of done.
bool DxSprite::ComposePlain(const PaintContext& context, uint32_t& pixel) {
    // Nothing would be drawn in these cases, so the pixel stands as it is and the answer is yes.
    if (!IsVisible() || m_pSurface == nullptr || context.target == nullptr) return true;
    RECT clip = IntersectRects(m_rcCurrent, context.clip);
    if (IsRectEmpty(clip)) return true;
    RECT source{m_cell.left, m_cell.top, m_cell.right, m_cell.bottom};
    return context.target->BltPlain(m_rcCurrent.left, m_rcCurrent.top, m_pSurface, &source, &clip, &m_params,
                                    context.clip, pixel);
}

// ---------------------------------------------------------------------------------------
// [SECTION] DxSurfaceSprite32

DxSurfaceSprite32::DxSurfaceSprite32(int width, int height, uint32_t mode, int tag)
    : DxSprite(nullptr, nullptr, mode, tag) {
    // The sprite part was built without a surface and therefore with an empty cell. The pixels
    // must exist before WholeCell can read their size, which is why pointer and cell are set
    // afterwards.
    DxSurface32::Create(width, height);
    Fill(nullptr, 0, 0);
    m_pSurface = this;
    m_cell = WholeCell(this);
    AddDirtyRect(nullptr);
}

// A sprite showing its own surface never holds a reference to itself: one it was given
// is dropped here, uncounted, or the sprite could never end.
int DxSurfaceSprite32::Release() {
    (void)m_ownedSurface.Detach();
    // Each Release takes the view out of its group, even when other references remain. It must
    // come before the deletion, because the destructor would unlink without reporting the painted
    // rectangle.
    Detach();
    // A count below 2 means that the caller holds the last reference, so the whole sprite is
    // deleted here; otherwise only the count is lowered.
    if (RefCount() < 2) {
        delete this;
        return 0;
    }
    return DxSurface32::Release();
}

}  // namespace DxDraw
