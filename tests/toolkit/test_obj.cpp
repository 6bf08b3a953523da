// Tests of interface objects: creation and destruction by id, attributes, the
// hierarchy's order and mapping, and attached models, against the headless
// graphics layer's request log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "toolkit/text.h"

namespace {

// The callbacks handed to the toolkit are plain functions without a user pointer, so they leave
// what they saw here. The destroy and resize callbacks store an id, the model callback a number
// made of event and key. SetUp empties the list before each test.
std::vector<std::int32_t> g_events;  // ids seen by callbacks, in call order

// Gives each test an object tree that holds only the root, whose rectangle runs from -1 to 1 both
// ways. The tests then add objects by id and look at the results through the toolkit's own calls,
// the records, or the windows and log of the headless layer.
class ObjTest : public ::testing::Test {
protected:
    // The tree is reset before InitRoot because a second InitRoot answers -1 while a root still
    // exists. If the ASSERT here fails, the test body does not run.
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        g_events.clear();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_obj_Reset();
        UIT_smenu_Reset();
    }
    // The cast is not checked at run time, so it holds only while the layer in place is the
    // headless one.
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // Creates an object of kind 0 with nothing but a priority set. It hands back the result of the
    // create call, so that tests can also check a refusal.
    static std::int32_t Make(std::int32_t id, std::int32_t parent, float priority) {
        const ObjectAttribute a[] = {UIT_obj_AttrFloats(objattr::priority, priority)};
        return UIT_obj_Create(id, parent, 0, 1, a, 0);
    }
    // Visiting id 0 walks the whole tree, and the depth tells the objects directly under the root
    // from their descendants. The lambda has to be free of captures to pass as a function pointer,
    // so the vector travels through the void pointer.
    static std::vector<std::int32_t> TopLevelOrder() {
        std::vector<std::int32_t> ids;
        UIT_obj_Visit(
            0,
            [](InterfaceObject* r, void* out) -> std::int32_t {
                if (UIT_obj_VisitDepth() == 0) static_cast<std::vector<std::int32_t>*>(out)->push_back(r->id);
                // Any other answer would end the walk early.
                return 0;
            },
            &ids);
        return ids;
    }
    // The object itself comes first, then its descendants, with siblings in order of priority.
    static std::vector<std::int32_t> Subtree(std::int32_t id) {
        std::vector<std::int32_t> ids;
        UIT_obj_Visit(
            id,
            [](InterfaceObject* r, void* out) -> std::int32_t {
                static_cast<std::vector<std::int32_t>*>(out)->push_back(r->id);
                return 0;
            },
            &ids);
        return ids;
    }
};

TEST_F(ObjTest, ErrorCodesForExistingUnknownIdAndUnknownParent) {
    ASSERT_EQ(Make(10, 0, 0.2f), 0);
    // A second create of the id fails and leaves the first object as it was.
    const ObjectAttribute other[] = {UIT_obj_AttrFloats(objattr::priority, 0.9f)};
    EXPECT_EQ(UIT_obj_Create(10, 0, 0, 1, other, 0), OBJ_E_EXISTS);
    ObjectAttribute got[] = {{objattr::priority}};
    ASSERT_EQ(UIT_obj_GetAttributes(10, 1, got), 0);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(got[0], 0), 0.2f);

    // A refused create must leave nothing behind, so the id is still unknown afterwards and Find
    // does not touch the pointer.
    EXPECT_EQ(Make(11, 99, 0), OBJ_E_PARENT);
    InterfaceObject* rec = nullptr;
    EXPECT_EQ(UIT_obj_Find(11, rec), -1);
    EXPECT_EQ(rec, nullptr);

    struct Case {
        const char* what;
        std::int32_t result;
    };
    std::int32_t h = 0;
    std::int32_t n = 0;
    std::int32_t keys[4];
    float r[4];
    // The calls run while the array is filled, one after the other; the loop below only compares
    // the stored results. None of the output variables is looked at, since each call names an
    // unknown id.
    const Case cases[] = {
        {"set", UIT_obj_SetAttributes(99, 1, got)},
        {"get", UIT_obj_GetAttributes(99, 1, got)},
        {"destroy", UIT_obj_Destroy(99)},
        {"handle", UIT_obj_GetHandle(99, h)},
        {"field rect", UIT_obj_GetFieldRect(99, r)},
        {"list models", UIT_obj_ListModels(99, 1, 4, keys, n)},
        {"attach", UIT_obj_AttachModel(99, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, OBJ_E_UNKNOWN);
    }
    EXPECT_EQ(UIT_obj_Redraw(99), -1);
}

TEST_F(ObjTest, DefaultsAndWindowHandle) {
    // No attributes at all: a count of 0 goes with a null pointer, and the record keeps its
    // defaults. The id needs more than 16 bits, so the handle shows that the higher part is cut
    // off: 0x10203 leaves 0x203, added to 0x1000000.
    ASSERT_EQ(UIT_obj_Create(0x10203, 0, 1, 0, nullptr, 0), 0);
    InterfaceObject* r = nullptr;
    ASSERT_EQ(UIT_obj_Find(0x10203, r), 0);
    EXPECT_EQ(r->handle, 0x1000203);  // low 16 bits of the id
    EXPECT_EQ(r->draw, UIT_obj_DrawFrame);
    EXPECT_EQ(r->destroy, UIT_obj_Release);
    EXPECT_EQ(r->kind, 1);
    EXPECT_EQ(r->visible, 1);
    EXPECT_EQ(r->option16, 1);
    EXPECT_EQ(r->fixedField, 1);
    EXPECT_FLOAT_EQ(r->position[2], -5);
    EXPECT_EQ(Layer().FindWindow(0x1000203) != nullptr, true);
    std::int32_t h = -1;
    // Asking for the handle of object 0 succeeds but gives 0. The window number of the root comes
    // from UIT_obj_RootHandle.
    EXPECT_EQ(UIT_obj_GetHandle(0, h), 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(UIT_obj_RootHandle(), 0x1000001);
}

TEST_F(ObjTest, SiblingOrderByPriorityEqualOnesInInsertionOrder) {
    ASSERT_EQ(Make(1, 0, 0.5f), 0);
    ASSERT_EQ(Make(20, 1, 0.3f), 0);
    ASSERT_EQ(Make(21, 1, 0.3f), 0);
    ASSERT_EQ(Make(22, 1, 0.1f), 0);  // smaller: before both
    EXPECT_EQ(Subtree(1), (std::vector<std::int32_t>{1, 22, 20, 21}));

    // Re-sorting to a sibling's priority puts the object after that sibling.
    const ObjectAttribute p[] = {UIT_obj_AttrFloats(objattr::priority, 0.3f)};
    ASSERT_EQ(UIT_obj_SetAttributes(22, 1, p), 0);
    EXPECT_EQ(Subtree(1), (std::vector<std::int32_t>{1, 20, 21, 22}));
    // Setting any other code keeps the place.
    const ObjectAttribute v[] = {UIT_obj_AttrByte(objattr::displayMode, 2)};
    ASSERT_EQ(UIT_obj_SetAttributes(20, 1, v), 0);
    EXPECT_EQ(Subtree(1), (std::vector<std::int32_t>{1, 20, 21, 22}));
}

TEST_F(ObjTest, VisitOfAllRunsTopLevelByPriorityNeverTheRootAndFollowsResort) {
    ASSERT_EQ(Make(30, 0, 0.9f), 0);
    ASSERT_EQ(Make(31, 0, 0.2f), 0);
    ASSERT_EQ(Make(32, 0, 0.6f), 0);
    ASSERT_EQ(Make(33, 31, 0.0f), 0);
    // The priorities 0.2, 0.6 and 0.9 give 31, 32, 30, whatever the order of creation. Object 33
    // is left out because it lies below 31.
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{31, 32, 30}));
    EXPECT_EQ(Subtree(31), (std::vector<std::int32_t>{31, 33}));

    // From 0.9 to 0.7 the object is still behind 32 with 0.6, so the order stays. Only the step to
    // 0.1 brings it to the front.
    const ObjectAttribute p[] = {UIT_obj_AttrFloats(objattr::priority, 0.7f)};
    ASSERT_EQ(UIT_obj_SetAttributes(30, 1, p), 0);
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{31, 32, 30}));
    ASSERT_EQ(UIT_obj_Resort(30, 0.1f), 0);
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{30, 31, 32}));
    // The index still finds every object for removal.
    ASSERT_EQ(UIT_obj_Remove(30), 0);
    ASSERT_EQ(UIT_obj_Remove(32), 0);
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{31}));
}

// Removing an object whose priority equals its neighbour's, after the index
// was rearranged around it, still takes it out of the index before it is
// freed: the walk afterwards reads only live objects.
TEST_F(ObjTest, EqualPrioritiesLeaveTheIndexWhenRemoved) {
    // The priorities 5, 3, 3 and 7 put the objects in the order 11, 12, 10, 13. Destroying 10 and
    // then 11 takes out one from the middle and one of the equal pair, and the other of the pair
    // has to stay.
    ASSERT_EQ(Make(10, 0, 5), 0);
    ASSERT_EQ(Make(11, 0, 3), 0);
    ASSERT_EQ(Make(12, 0, 3), 0);
    ASSERT_EQ(Make(13, 0, 7), 0);
    ASSERT_EQ(UIT_obj_Destroy(10), 0);
    ASSERT_EQ(UIT_obj_Destroy(11), 0);
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{12, 13}));
    // The new object shares priority 3 with 12 and was added later, so it comes between 12 and 13.
    ASSERT_EQ(Make(14, 0, 3), 0);
    EXPECT_EQ(TopLevelOrder(), (std::vector<std::int32_t>{12, 14, 13}));
}

// Runs while its object is being destroyed, when the record can still be read. It notes the id and
// then asks for the parent of each possible child: one that still answers must not name this
// object.
std::int32_t RecordDestroy(InterfaceObject* r) {
    g_events.push_back(r->id);
    // Every child of the object is already gone.
    InterfaceObject* child = nullptr;
    for (std::int32_t id : {41, 42, 43}) {
        // An id that is already gone makes FindParent answer other than 0 and is passed over. The
        // object itself is skipped because the check is about its children only.
        if (id != r->id && UIT_obj_FindParent(id, child) == 0) {
            EXPECT_NE(child->id, r->id);
        }
    }
    return 0;
}

TEST_F(ObjTest, DestroyRemovesDescendantsFirstWithTheirCallbacks) {
    // The lambda is called on the spot, which allows the attribute to be filled member by member
    // and the array still to be const. The callback it sets takes the place of the default
    // UIT_obj_Release.
    const ObjectAttribute cb[] = {[] {
        ObjectAttribute a;
        a.code = objattr::destroyFn;
        a.record = RecordDestroy;
        return a;
    }()};
    ASSERT_EQ(UIT_obj_Create(40, 0, 0, 1, cb, 0), 0);
    ASSERT_EQ(UIT_obj_Create(41, 40, 0, 1, cb, 0), 0);
    ASSERT_EQ(UIT_obj_Create(42, 41, 0, 1, cb, 0), 0);
    ASSERT_EQ(UIT_obj_Create(43, 40, 0, 1, cb, 0), 0);
    ASSERT_EQ(UIT_obj_Destroy(40), 0);
    // 42 goes before its parent 41, then comes 43, and 40 is last. A callback can therefore still
    // rely on its own parent, but no longer on its children.
    EXPECT_EQ(g_events, (std::vector<std::int32_t>{42, 41, 43, 40}));
    InterfaceObject* r = nullptr;
    for (std::int32_t id : {40, 41, 42, 43}) EXPECT_EQ(UIT_obj_Find(id, r), -1);
    EXPECT_EQ(TopLevelOrder(), std::vector<std::int32_t>{});

    // The default destroy callback releases the window.
    ASSERT_EQ(Make(44, 0, 0), 0);
    Layer().ClearLog();
    ASSERT_EQ(UIT_obj_Destroy(44), 0);
    EXPECT_EQ(Layer().FindWindow(0x100002C), nullptr);
}

TEST_F(ObjTest, ChangeModeSkipsUnchangedViewValuesCreationModeAlwaysApplies) {
    const ObjectAttribute pos[] = {UIT_obj_AttrFloats(objattr::position, 1, 2, 3)};
    ASSERT_EQ(UIT_obj_Create(50, 0, 0, 1, pos, 0), 0);
    ASSERT_EQ(Make(51, 0, 0), 0);
    // Creating the objects has already filled the log, and the comparison below is with the whole
    // log, so it has to start empty.
    Layer().ClearLog();
    // Same values again: nothing but the closing flush reaches the layer.
    ASSERT_EQ(UIT_obj_SetAttributes(50, 1, pos), 0);
    EXPECT_EQ(Layer().Log(), (std::vector<std::string>{"flush"}));

    const ObjectAttribute moved[] = {UIT_obj_AttrFloats(objattr::position, 1, 2, 4)};
    Layer().ClearLog();
    ASSERT_EQ(UIT_obj_SetAttributes(50, 1, moved), 0);
    // Only the third coordinate differs, yet the whole position is sent, after its window has been
    // selected. Object 50 is 0x32, hence window 0x1000032.
    EXPECT_EQ(Layer().Log(),
              (std::vector<std::string>{"select_window 0x1000032", "view_position 1 2 4", "flush"}));
    EXPECT_FLOAT_EQ(Layer().FindWindow(0x1000032)->view.position[2], 4);

    // Codes 21 and 23 change nothing while the field is fixed; once it is not,
    // the zoom scales the field given to the layer.
    const ObjectAttribute zoomRot[] = {UIT_obj_AttrFloats(objattr::zoom, 3),
                                       UIT_obj_AttrFloats(objattr::rotation, 1)};
    // The call succeeds although nothing is taken over: reading back gives the defaults, zoom 1
    // and rotation 0.
    ASSERT_EQ(UIT_obj_SetAttributes(51, 2, zoomRot), 0);
    ObjectAttribute got[] = {{objattr::zoom}, {objattr::rotation}};
    ASSERT_EQ(UIT_obj_GetAttributes(51, 2, got), 0);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(got[0], 0), 1);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(got[1], 0), 0);
    // The attributes are applied in the order of the array. The field is released first, so the
    // zoom behind it in the same call already counts: the default field of 2 times 3 gives 6.
    const ObjectAttribute unfix[] = {UIT_obj_AttrByte(objattr::fixedField, 0),
                                     UIT_obj_AttrFloats(objattr::zoom, 3)};
    ASSERT_EQ(UIT_obj_SetAttributes(51, 2, unfix), 0);
    EXPECT_FLOAT_EQ(Layer().FindWindow(0x1000033)->view.field[0], 6);
}

// The functions below stand in for the four callback types. The test compares only their
// addresses, to see that each code stores its function in the right place.
std::int32_t DrawFn(InterfaceObject*) { return 1; }
std::int32_t DestroyFn(InterfaceObject*) { return 2; }
std::int32_t ModelFn(std::int32_t, AttachedModel*) { return 3; }
std::int32_t ResizeFn(std::int32_t) { return 4; }

TEST_F(ObjTest, EveryAttributeReadsBackAsSetAndReachesItsWindow) {
    // A three-dimensional object given every code once, each a value of its
    // own; read back code by code, and what its window was told.
    ASSERT_EQ(UIT_obj_Create(80, 0, 1, 0, nullptr, 0), 0);
    ObjectAttribute fn[4];
    fn[0].code = objattr::modelFn, fn[0].model = ModelFn;
    fn[1].code = objattr::drawFn, fn[1].record = DrawFn;
    fn[2].code = objattr::destroyFn, fn[2].record = DestroyFn;
    fn[3].code = objattr::resizeFn, fn[3].resize = ResizeFn;
    ObjectAttribute title;
    title.code = objattr::title;
    title.text = "Plan";
    // The order within the list counts. fixedField is set to 0 before zoom and rotation, which
    // would have no effect while the field is fixed.
    const ObjectAttribute set[] = {
        UIT_obj_AttrFloats(objattr::priority, 0.25f),
        UIT_obj_AttrFloats(objattr::rect, -0.5f, -0.25f, 0.75f, 0.5f),
        fn[0], fn[1], fn[2],
        UIT_obj_AttrByte(objattr::displayMode, 3),
        UIT_obj_AttrFloats(objattr::position, 1, 2, 3),
        UIT_obj_AttrFloats(objattr::target, 4, 5, 6),
        UIT_obj_AttrFloats(objattr::up, 0.6f, 0.8f, 0),
        UIT_obj_AttrFloats(objattr::field, 7, 8),
        UIT_obj_AttrByte(objattr::projection, 1),
        UIT_obj_AttrByte(objattr::option13, 1),
        UIT_obj_AttrByte(objattr::shading, 1),
        UIT_obj_AttrByte(objattr::option15, 1),
        UIT_obj_AttrByte(objattr::option16, 0),
        fn[3],
        UIT_obj_AttrByte(objattr::fixedField, 0),
        UIT_obj_AttrFloats(objattr::zoom, 2),
        UIT_obj_AttrFloats(objattr::rotation, 0.5f),
        title,
        UIT_obj_AttrByte(objattr::visible, 0),
    };
    ASSERT_EQ(UIT_obj_SetAttributes(80, static_cast<std::int32_t>(std::size(set)), set), 0);

    // The numbers used with got below are positions in this list, so a code added or moved here
    // shifts the checks that follow. The resize function is missing because GetAttributes leaves
    // that code alone; it is checked on the record instead.
    const std::int32_t codes[] = {objattr::priority,   objattr::rect,       objattr::modelFn,  objattr::drawFn,
                                  objattr::destroyFn,  objattr::visible,    objattr::displayMode,
                                  objattr::position,   objattr::target,     objattr::up,       objattr::field,
                                  objattr::projection, objattr::option13,   objattr::shading,  objattr::option15,
                                  objattr::option16,   objattr::mapped,     objattr::fixedField, objattr::zoom,
                                  objattr::centre,     objattr::rotation,   objattr::title};
    ObjectAttribute got[std::size(codes)];
    for (std::size_t i = 0; i < std::size(codes); ++i) got[i].code = codes[i];
    ASSERT_EQ(UIT_obj_GetAttributes(80, static_cast<std::int32_t>(std::size(codes)), got), 0);
    // Collects the first n numbers of an answer, so that a whole vector can be compared at once.
    auto floats = [&](std::size_t i, int n) {
        std::vector<float> v;
        for (int k = 0; k < n; ++k) v.push_back(UIT_obj_AttrFloat(got[i], k));
        return v;
    };
    EXPECT_EQ(floats(0, 1), (std::vector<float>{0.25f}));
    EXPECT_EQ(floats(1, 4), (std::vector<float>{-0.5f, -0.25f, 0.75f, 0.5f}));
    EXPECT_EQ(got[2].model, ModelFn);
    EXPECT_EQ(got[3].record, DrawFn);
    EXPECT_EQ(got[4].record, DestroyFn);
    EXPECT_EQ(got[5].word[0], 0u) << "visible";
    EXPECT_EQ(got[6].word[0], 3u) << "display mode";
    EXPECT_EQ(floats(7, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats(8, 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(floats(9, 3), (std::vector<float>{0.6f, 0.8f, 0}));
    EXPECT_EQ(floats(10, 2), (std::vector<float>{7, 8})) << "the zoom scales what the window shows, not the field";
    EXPECT_EQ(got[11].word[0], 1u) << "projection";
    EXPECT_EQ(got[12].word[0], 1u) << "option 13";
    EXPECT_EQ(got[13].word[0], 1u) << "shading";
    EXPECT_EQ(got[14].word[0], 1u) << "option 15";
    EXPECT_EQ(got[15].word[0], 0u) << "option 16";
    EXPECT_EQ(floats(16, 4), (std::vector<float>{-0.5f, -0.25f, 0.75f, 0.5f})) << "mapped: under the root, the rectangle";
    EXPECT_EQ(got[17].word[0], 0u) << "fixed field";
    EXPECT_EQ(floats(18, 1), (std::vector<float>{2}));
    EXPECT_EQ(floats(19, 3), (std::vector<float>{4, 5, 6})) << "the centre is the target";
    EXPECT_EQ(floats(20, 1), (std::vector<float>{0.5f}));
    EXPECT_STREQ(got[21].text, "Plan");
    InterfaceObject* rec = nullptr;
    ASSERT_EQ(UIT_obj_Find(80, rec), 0);
    EXPECT_EQ(rec->resize, ResizeFn);

    // Object 80 is 0x50. The window holds what the layer was told, which differs from the record
    // where zoom and rotation come in.
    const HeadlessLayer::Window* w = Layer().FindWindow(0x1000050);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->view.position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(w->view.target, (std::array<float, 3>{4, 5, 6}));
    // The rotation turns the up vector about the view axis: (sin, cos, 0).
    EXPECT_FLOAT_EQ(w->view.up[0], std::sin(0.5f));
    EXPECT_FLOAT_EQ(w->view.up[1], std::cos(0.5f));
    EXPECT_FLOAT_EQ(w->view.up[2], 0);
    EXPECT_EQ(w->view.field, (std::array<float, 2>{14, 16})) << "the field times the zoom";
    EXPECT_EQ(w->view.projection, "perspective");
    // The options are searched for anywhere in the window's list, so the order in which they were
    // sent does not matter. Display mode 3 shows as lines and faces together, where 1 gives lines
    // and 2 gives faces.
    for (const char* option : {"render=lines+faces", "shading=on", "option15=on", "option16=off", "visibility=off"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(std::find(w->options.begin(), w->options.end(), option), w->options.end());
    }
    // The extent given to the window is the rectangle: x0, x1, y0, y1.
    EXPECT_EQ(w->extent, (std::array<float, 4>{-0.5f, 0.75f, -0.25f, 0.5f}));

    // The centre moves target and eye together (the eye keeps its depth); a
    // title of none removes the title; shading off and orthographic again.
    ObjectAttribute none;
    none.code = objattr::title;
    const ObjectAttribute again[] = {UIT_obj_AttrFloats(objattr::centre, 9, 10, 11), none,
                                     UIT_obj_AttrByte(objattr::shading, 0), UIT_obj_AttrByte(objattr::projection, 0),
                                     UIT_obj_AttrByte(objattr::displayMode, 0)};
    ASSERT_EQ(UIT_obj_SetAttributes(80, 5, again), 0);
    // The record pointer from the earlier Find is still good, since setting attributes changes the
    // record in place.
    EXPECT_EQ(std::vector<float>(rec->target, rec->target + 3), (std::vector<float>{9, 10, 11}));
    EXPECT_EQ(std::vector<float>(rec->position, rec->position + 3), (std::vector<float>{9, 10, 3}));
    EXPECT_FALSE(rec->title.has_value());
    EXPECT_EQ(w->view.target, (std::array<float, 3>{9, 10, 11}));
    EXPECT_EQ(w->view.position, (std::array<float, 3>{9, 10, 3}));
    EXPECT_EQ(w->view.projection, "orthographic");
    // The display mode stands last in the array, so its request is the last in the window's list.
    // The shading request came earlier and has to be searched for.
    EXPECT_EQ(w->options.back(), "render=markers");
    EXPECT_NE(std::find(w->options.begin(), w->options.end(), "shading=off"), w->options.end());
}

std::vector<std::int32_t> g_visited;
// The visitor gets an id and no user pointer, so it notes its calls in g_visited. Answering 5 for
// object 62 ends the walk there.
std::int32_t VisitUntil62(std::int32_t id) {
    g_visited.push_back(id);
    return id == 62 ? 5 : 0;
}

TEST_F(ObjTest, TheFrameHandsTheWindowEveryViewValueOfItsRecord) {
    ASSERT_EQ(Make(90, 0, 0.5f), 0);
    InterfaceObject* rec = nullptr;
    ASSERT_EQ(UIT_obj_Find(90, rec), 0);
    // These values are written straight into the record, past SetAttributes, so the layer hears
    // nothing of them. What the window shows afterwards can only come from DrawFrame.
    const float position[3] = {1, 2, 3}, target[3] = {4, 5, 6}, up[3] = {0.6f, 0.8f, 0.5f}, rect[4] = {-0.5f, -0.25f, 0.75f, 0.5f};
    std::copy(position, position + 3, rec->position);
    std::copy(target, target + 3, rec->target);
    std::copy(up, up + 3, rec->up);
    std::copy(rect, rect + 4, rec->rect);
    rec->field[0] = 7;
    rec->field[1] = 8;
    rec->zoom = 3;
    struct Case {
        std::uint8_t fixedField, projection, displayMode, visible;
        std::array<float, 2> field;
        const char *projectionText, *modeText, *visibleText;
    };
    // Only the second case has a loose field, which the zoom of 3 turns from 7 and 8 into 21 and
    // 24. The third is fixed again and shows 7 and 8, so the scaled field is not written back to
    // the record.
    for (const Case& c : {Case{1, 0, 1, 1, {7, 8}, "orthographic", "render=lines", "visibility=on"},
                          Case{0, 1, 2, 0, {21, 24}, "perspective", "render=faces", "visibility=off"},
                          Case{1, 0, 0, 1, {7, 8}, "orthographic", "render=markers", "visibility=on"}}) {
        SCOPED_TRACE(c.modeText);
        rec->fixedField = c.fixedField;
        rec->projection = c.projection;
        rec->displayMode = c.displayMode;
        rec->visible = c.visible;
        ASSERT_EQ(UIT_obj_DrawFrame(rec), 0);
        const HeadlessLayer::Window* w = Layer().FindWindow(rec->handle);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->view.position, (std::array<float, 3>{1, 2, 3}));
        EXPECT_EQ(w->view.target, (std::array<float, 3>{4, 5, 6}));
        EXPECT_EQ(w->view.up, (std::array<float, 3>{0.6f, 0.8f, 0.5f}));
        EXPECT_EQ(w->view.field, c.field) << "a field that is not fixed follows the zoom";
        EXPECT_EQ(w->view.projection, c.projectionText);
        EXPECT_EQ(w->extent, (std::array<float, 4>{-0.5f, 0.75f, -0.25f, 0.5f})) << "x0, x1, y0, y1";
        ASSERT_GE(w->options.size(), 2u);
        // The frame sends the display mode and then the visibility as its last two options. The
        // list keeps the requests of earlier rounds, so the check looks at its end.
        EXPECT_EQ(w->options[w->options.size() - 2], c.modeText);
        EXPECT_EQ(w->options.back(), c.visibleText);
    }
    // An object without a window of its own draws nothing.
    rec->noPlatform = 1;
    rec->target[0] = 99;
    EXPECT_EQ(UIT_obj_DrawFrame(rec), 0);
    EXPECT_EQ(Layer().FindWindow(rec->handle)->view.target[0], 4);
    EXPECT_EQ(UIT_obj_DrawFrame(nullptr), 0);
}

TEST_F(ObjTest, UpdatesGoToTheSubtreeAndTheFieldRectIsInDevicePixels) {
    // 60 holds 61 (hidden) and 62 (priority 0) and 63 (no platform calls).
    ASSERT_EQ(Make(60, 0, 0.5f), 0);
    ASSERT_EQ(Make(61, 60, 0.5f), 0);
    ASSERT_EQ(Make(62, 60, 0), 0);
    ASSERT_EQ(Make(63, 60, 0.7f), 0);
    const ObjectAttribute hide = UIT_obj_AttrByte(objattr::visible, 0);
    ASSERT_EQ(UIT_obj_SetAttributes(61, 1, &hide), 0);
    InterfaceObject* flat = nullptr;
    ASSERT_EQ(UIT_obj_Find(63, flat), 0);
    // The mark is set after the object was created, so its window exists and its counter can be
    // read; it just has to stand still.
    flat->noPlatform = 1;
    // Reads the counters in the order 60, 61, 62, 63, which gives the positions used below.
    // Comparing two readings leaves out the updates that came from creating the objects.
    auto updates = [&] {
        std::vector<int> n;
        for (std::int32_t id : {60, 61, 62, 63}) n.push_back(Layer().FindWindow(0x1000000 + id)->updates);
        return n;
    };
    const std::vector<int> before = updates();
    ASSERT_EQ(UIT_obj_UpdateVisible(60), 0);
    std::vector<int> after = updates();
    // Of the four only 60 is updated: it is visible, its priority is above 0 and it uses the
    // platform.
    EXPECT_EQ(after[0] - before[0], 1);
    EXPECT_EQ(after[1] - before[1], 0) << "hidden";
    EXPECT_EQ(after[2] - before[2], 0) << "priority 0";
    EXPECT_EQ(after[3] - before[3], 0) << "no platform calls";
    // The switch holds for the whole toolkit and not for one object. It has to go back to 0 before
    // the plain update below, which expects its calls to arrive.
    UIT_obj_SetSuspended(1);
    EXPECT_EQ(UIT_obj_UpdateVisible(60), 0);
    EXPECT_EQ(updates(), after) << "suspended";
    UIT_obj_SetSuspended(0);
    // The plain update leaves out only the object without platform calls; hidden objects and those
    // of priority 0 are counted here.
    ASSERT_EQ(UIT_obj_Update(60), 0);
    const std::vector<int> all = updates();
    EXPECT_EQ(all[0] - after[0], 1);
    EXPECT_EQ(all[1] - after[1], 1) << "every object, shown or not";
    EXPECT_EQ(all[2] - after[2], 1);
    EXPECT_EQ(all[3] - after[3], 0);

    g_visited.clear();
    // Children by ascending priority; an answer other than 0 ends the walk
    // (the visit's result is 0 all the same).
    EXPECT_EQ(UIT_obj_ForEachId(60, VisitUntil62), 0);
    // The children stand as 62 with 0, 61 with 0.5 and 63 with 0.7. The visitor stops at 62, so
    // the other two are not reached.
    EXPECT_EQ(g_visited, (std::vector<std::int32_t>{60, 62}));
    EXPECT_EQ(UIT_obj_ForEachId(99, VisitUntil62), OBJ_E_UNKNOWN);
    // A missing visitor gets the same code as an unknown object, even though 60 exists.
    EXPECT_EQ(UIT_obj_ForEachId(60, nullptr), OBJ_E_UNKNOWN);

    // The lower left quarter of the screen (512 x 384 pixels) showing a
    // field of 4 x 2: half the field is the window's corner, 256 and 192
    // pixels from its middle.
    const ObjectAttribute quarter[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 0, 0),
                                       UIT_obj_AttrFloats(objattr::field, 4, 2)};
    ASSERT_EQ(UIT_obj_Create(70, 0, 0, 2, quarter, 0), 0);
    float r[4] = {};
    ASSERT_EQ(UIT_obj_GetFieldRect(70, r), 0);
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{-512, -384, 512, 384}));
    EXPECT_EQ(UIT_obj_GetFieldRect(71, r), OBJ_E_UNKNOWN);
}

TEST_F(ObjTest, GetLeavesRecordAndUntouchedCodesAlone) {
    const ObjectAttribute set[] = {UIT_obj_AttrByte(objattr::projection, 1),
                                   UIT_obj_AttrFloats(objattr::target, 4, 5, 6)};
    ASSERT_EQ(UIT_obj_Create(60, 0, 0, 2, set, 0), 0);  // kind 0: target z is dropped
    // The three codes in the middle, the resize function, 19 and 77, are ones GetAttributes does
    // not answer. They stand between two it does, which shows that an unanswered code neither
    // fails the call nor ends it.
    ObjectAttribute got[] = {{objattr::projection}, {objattr::resizeFn}, {19}, {77}, {objattr::target}};
    // The pattern is filled in first so that an untouched answer can be told from one that was
    // written as 0.
    for (auto& g : got) g.word[0] = g.word[1] = 0xDEADBEEF;
    ASSERT_EQ(UIT_obj_GetAttributes(60, 5, got), 0);
    EXPECT_EQ(got[0].word[0], 1u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].word[0], 0xDEADBEEF);
        EXPECT_EQ(got[i].word[1], 0xDEADBEEF);
    }
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(got[4], 1), 5);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(got[4], 2), 0);
    // With a count of 1 only the first element is asked for, whatever the array holds behind it.
    ASSERT_EQ(UIT_obj_GetAttributes(60, 1, got), 0);
    EXPECT_EQ(got[0].word[0], 1u);

    // The title is a copy owned by the object.
    std::string title = "Front view";
    ObjectAttribute t;
    t.code = objattr::title;
    t.text = title.c_str();
    ASSERT_EQ(UIT_obj_SetAttributes(60, 1, &t), 0);
    // Overwrites the text the attribute pointed to. If the object had kept the pointer, the title
    // read back would change as well.
    title = "changed";
    ObjectAttribute gt;
    gt.code = objattr::title;
    ASSERT_EQ(UIT_obj_GetAttributes(60, 1, &gt), 0);
    EXPECT_STREQ(gt.text, "Front view");
}

// A resize callback gets only the id of its object, which is enough to check who was called and in
// which order.
std::int32_t RecordResize(std::int32_t id) {
    g_events.push_back(id);
    return 0;
}

TEST_F(ObjTest, MappingClampingAndResizeCallbacks) {
    ObjectAttribute resize;
    resize.code = objattr::resizeFn;
    resize.resize = RecordResize;
    const ObjectAttribute a[] = {UIT_obj_AttrFloats(objattr::rect, 0, 0, 1, 1), resize};
    const ObjectAttribute b[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 0, 0), resize};
    const ObjectAttribute wide[] = {UIT_obj_AttrFloats(objattr::rect, -2, 0.5f, 3, 1)};
    ASSERT_EQ(UIT_obj_Create(70, 0, 0, 2, a, 0), 0);
    ASSERT_EQ(UIT_obj_Create(71, 70, 0, 2, b, 0), 0);
    ASSERT_EQ(UIT_obj_Create(72, 0, 0, 1, wide, 0), 0);

    ObjectAttribute m[] = {{objattr::mapped}};
    ASSERT_EQ(UIT_obj_GetAttributes(71, 1, m), 0);
    // The rectangle of 71 is relative to its parent, with -1 and 1 as the parent's edges. The
    // parent covers 0 to 1, so -1 maps to 0 and 0 to the middle, 0.5.
    const float want71[4] = {0, 0, 0.5f, 0.5f};  // the lower left quarter of 70
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(m[0], i), want71[i]) << i;
    ASSERT_EQ(UIT_obj_GetAttributes(72, 1, m), 0);
    // The sides at -2 and 3 are cut to the edges of the root, -1 and 1. The heights 0.5 and 1
    // already lie inside and stay.
    const float want72[4] = {-1, 0.5f, 1, 1};  // clamped to the root
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(m[0], i), want72[i]) << i;

    // A pure move recomputes the mapping only.
    const ObjectAttribute move[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 0, 0)};
    ASSERT_EQ(UIT_obj_SetAttributes(70, 1, move), 0);
    EXPECT_EQ(g_events, std::vector<std::int32_t>{});
    ASSERT_EQ(UIT_obj_GetAttributes(71, 1, m), 0);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(m[0], 0), -1);
    EXPECT_FLOAT_EQ(UIT_obj_AttrFloat(m[0], 2), -0.5f);

    // A size change of 0.5 calls the callbacks of the object and its descendants.
    const ObjectAttribute grow[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 0.5f, 0)};
    ASSERT_EQ(UIT_obj_SetAttributes(70, 1, grow), 0);
    EXPECT_EQ(g_events, (std::vector<std::int32_t>{70, 71}));

    // A second InitRoot changes only the rectangle.
    EXPECT_EQ(UIT_obj_InitRoot(-2, -2, 2, 2), -1);
    InterfaceObject* root = nullptr;
    ASSERT_EQ(UIT_obj_Find(0, root), 0);
    EXPECT_FLOAT_EQ(root->rect[0], -2);
    EXPECT_FLOAT_EQ(root->priority, 0.5f);
    // A rectangle from 1 to 1 has no width and is refused with a code of its own, even though a
    // root exists.
    EXPECT_EQ(UIT_obj_InitRoot(1, 0, 1, 1), OBJ_E_UNKNOWN);
}

// Uses plain TEST and not the fixture, whose SetUp would already have made a root. For the same
// reason it has to reset the tree itself at the start and at the end.
TEST(ObjRoot, FindBeforeAnyRootAndInsertWithoutOne) {
    UIT_obj_Reset();
    InterfaceObject* r = nullptr;
    // A missing root is told apart from an unknown object: -2 for id 0, -1 for any other id such
    // as 5.
    EXPECT_EQ(UIT_obj_Find(0, r), -2);
    EXPECT_EQ(UIT_obj_Find(5, r), -1);
    InterfaceObject rec;
    rec.id = 5;
    EXPECT_EQ(UIT_obj_Insert(std::move(rec), 0), 0);  // makes the default root
    ASSERT_EQ(UIT_obj_Find(0, r), 0);
    InterfaceObject zero;
    // The id was left at 0, which belongs to the root, so the record is refused with -10.
    EXPECT_EQ(UIT_obj_Insert(std::move(zero), 0), -10);
    InterfaceObject flat;
    flat.id = 6;
    // Moving the right edge onto the left one leaves no width, which gives -9.
    flat.rect[2] = flat.rect[0];
    EXPECT_EQ(UIT_obj_Insert(std::move(flat), 0), -9);
    InterfaceObject orphan;
    orphan.id = 7;
    // An unknown parent gives -2 and an id already in use -1. Insert has number codes of its own
    // for these cases.
    EXPECT_EQ(UIT_obj_Insert(std::move(orphan), 99), -2);
    InterfaceObject dup;
    dup.id = 5;
    EXPECT_EQ(UIT_obj_Insert(std::move(dup), 0), -1);
    UIT_obj_Reset();
}

// Packs event and key into one number, which works as long as the keys stay below 1000: 2005 is
// event 2 for key 5.
std::int32_t RecordModel(std::int32_t event, AttachedModel* e) {
    g_events.push_back(event * 1000 + e->key);
    return 0;
}

TEST_F(ObjTest, AttachedModelsKeysListingAndRelease) {
    ObjectAttribute cb;
    cb.code = objattr::modelFn;
    cb.model = RecordModel;
    ASSERT_EQ(UIT_obj_Create(80, 0, 0, 1, &cb, 0), 0);
    // Key 0 is refused with a code of its own before anything is attached.
    EXPECT_EQ(UIT_obj_AttachModel(80, 0), OBJ_E_KEY0);
    for (std::int32_t k = 1; k <= 5; ++k) ASSERT_EQ(UIT_obj_AttachModel(80, k), 0);
    EXPECT_EQ(UIT_obj_AttachModel(80, 3), OBJ_E_ATTACHED);
    EXPECT_EQ(Layer().FindWindow(0x1000050)->includes.size(), 5u);

    std::int32_t keys[2];
    std::int32_t n = 0;
    std::vector<std::int32_t> all;
    // The flag 1 starts the listing from the beginning, and 0 goes on where the last call stopped.
    // With room for two keys the five models come as 2, 2 and 1, and the next call reports 0 and
    // ends the loop.
    ASSERT_EQ(UIT_obj_ListModels(80, 1, 2, keys, n), 0);
    do {
        all.insert(all.end(), keys, keys + n);
        ASSERT_EQ(UIT_obj_ListModels(80, 0, 2, keys, n), 0);
    } while (n > 0);
    EXPECT_EQ(all, (std::vector<std::int32_t>{5, 4, 3, 2, 1}));  // newest first

    // Detaching a key that is not attached counts as success and leaves the others alone.
    EXPECT_EQ(UIT_obj_DetachModel(80, 99), 0);
    ASSERT_EQ(UIT_obj_DetachModel(80, 4), 0);
    EXPECT_EQ(Layer().FindWindow(0x1000050)->includes.size(), 4u);

    const std::int32_t key = 2;
    // Neither an object nor a key is given; the call has to return without telling anyone. The
    // events compared below would show it otherwise.
    UIT_obj_NotifyKeys(nullptr, 1, nullptr);
    InterfaceObject* r = nullptr;
    ASSERT_EQ(UIT_obj_Find(80, r), 0);
    UIT_obj_NotifyKeys(r, 1, &key);
    // Event 1 for key 2, and for no other key, because only that one was named.
    EXPECT_EQ(g_events, (std::vector<std::int32_t>{1002}));

    g_events.clear();
    ASSERT_EQ(UIT_obj_Destroy(80), 0);  // the default destroy tells every entry
    // Key 4 is missing because it was detached before. The others hear event 2 in the order of the
    // list, newest first.
    EXPECT_EQ(g_events, (std::vector<std::int32_t>{2005, 2003, 2002, 2001}));
}

TEST_F(ObjTest, ModelsOfTheScreenMenuAndDeleteAll) {
    ASSERT_EQ(Make(1, 0, 0.5f), 0);
    for (std::int32_t id : {500, 501, 502}) ASSERT_EQ(Make(id, 1, 0), 0);
    const std::int32_t shown[] = {501, 502};
    // The attaches below go to object 1, yet it is the three windows 500, 501 and 502 that end up
    // listing both models.
    UIT_smenu_SetShown(500, shown, 2);
    ASSERT_EQ(UIT_obj_AttachModel(1, 0x2000001), 0);
    ASSERT_EQ(UIT_obj_AttachModel(1, 0x2000002), 0);
    // The check for a key already attached also holds when the attach is passed on to the shown
    // windows.
    EXPECT_EQ(UIT_obj_AttachModel(1, 0x2000002), OBJ_E_ATTACHED);
    std::int32_t keys[4];
    std::int32_t n = 0;
    for (std::int32_t id : {500, 501, 502}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(UIT_obj_ListModels(id, 1, 4, keys, n), 0);
        EXPECT_EQ(n, 2);
    }
    ASSERT_EQ(UIT_obj_ListModels(1, 1, 4, keys, n), 0);
    EXPECT_EQ(n, 0);  // the drawing area itself holds none

    Layer().ClearLog();
    ASSERT_EQ(UIT_obj_DeleteAllModels(501), 0);
    const auto& log = Layer().Log();
    // All three windows hold the model, but its segment must be deleted just once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "delete_segment 0x2000001"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "delete_segment 0x2000002"), 1);
    // Id 0 stands for all objects here, so the windows not named in the delete call are also empty
    // afterwards.
    ASSERT_EQ(UIT_obj_DetachAllModels(0), 0);  // every object
    for (std::int32_t id : {500, 501, 502}) {
        ASSERT_EQ(UIT_obj_ListModels(id, 1, 4, keys, n), 0);
        EXPECT_EQ(n, 0);
    }
}

TEST_F(ObjTest, VisibilityReachesTheSubtreeAndRefreshSkipsHiddenAndFlat) {
    ASSERT_EQ(Make(90, 0, 0.5f), 0);
    ASSERT_EQ(Make(91, 90, 0.5f), 0);
    ASSERT_EQ(Make(92, 90, 0.0f), 0);  // priority 0: never refreshed
    const ObjectAttribute hide[] = {UIT_obj_AttrByte(objattr::visible, 0)};
    ASSERT_EQ(UIT_obj_SetAttributes(90, 1, hide), 0);
    InterfaceObject* r = nullptr;
    for (std::int32_t id : {90, 91, 92}) {
        ASSERT_EQ(UIT_obj_Find(id, r), 0);
        // Only 90 was hidden by the call above; the children took over its visibility.
        EXPECT_EQ(r->visible, 0) << id;
    }
    // Shows the child alone, while its parent stays hidden. The refresh below starts at the hidden
    // parent and still reaches 91, so a hidden object is passed over without cutting off what lies
    // under it. Object 91 is 0x5b.
    const ObjectAttribute show[] = {UIT_obj_AttrByte(objattr::visible, 1)};
    ASSERT_EQ(UIT_obj_SetAttributes(91, 1, show), 0);
    Layer().ClearLog();
    UIT_obj_RefreshVisible(90);
    EXPECT_EQ(Layer().Log(), (std::vector<std::string>{"select_window 0x100005b", "refresh 0x100005b"}));
    UIT_obj_SetSuspended(1);
    Layer().ClearLog();
    UIT_obj_UpdateVisible(90);
    // Not even a window selection or a flush reaches the layer while updates are suspended.
    EXPECT_TRUE(Layer().Log().empty());
    UIT_obj_SetSuspended(0);
}

TEST_F(ObjTest, MarkActiveKeepsAtMost31DistinctIds) {
    // Nine more ids than there is room for. The surplus ones are ignored and do not push out
    // earlier ones, as id 5 shows further down.
    for (std::int32_t id = 1; id <= 40; ++id) UIT_obj_MarkActive(1, id);
    EXPECT_EQ(UIT_obj_ActiveCount(), 31);
    // Marking an id again does not take a second place. The call answers with the count after the
    // change, so taking 5 out gives 30, and taking it out again leaves 30.
    EXPECT_EQ(UIT_obj_MarkActive(1, 5), 31);
    EXPECT_EQ(UIT_obj_MarkActive(0, 5), 30);
    EXPECT_FALSE(UIT_obj_IsActive(5));
    EXPECT_EQ(UIT_obj_MarkActive(0, 5), 30);
}

}  // namespace

namespace {

// The window under a device point: the left and right halves of the drawing
// area on the 1024 x 768 headless screen; a hidden window is not found.
TEST_F(ObjTest, FindAtPointTakesTheVisibleWindowUnderThePoint) {
    const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
    const ObjectAttribute left[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 0, 1)};
    const ObjectAttribute right[] = {UIT_obj_AttrFloats(objattr::rect, 0, -1, 1, 1)};
    ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    ASSERT_EQ(UIT_obj_Create(500, OBJ_DRAWING_AREA, 0, 1, left, 0), 0);
    ASSERT_EQ(UIT_obj_Create(501, OBJ_DRAWING_AREA, 0, 1, right, 0), 0);
    struct Case { float x, y; std::int32_t window; };
    // The border between the halves lies at x = 512, so 256 and 100 fall into window 500, 768 and
    // 1000 into 501. Both windows have the full height, and y makes no difference.
    const Case cases[] = {{256, 384, 500}, {768, 384, 501}, {100, 700, 500}, {1000, 10, 501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::int32_t window = 0;
        // Starts at a value that stands for "not written", so that a position left out by the call
        // would be noticed.
        float point[2] = {99, 99};
        EXPECT_EQ(UIT_obj_FindAtPoint(c.x, c.y, window, point), c.window);
        EXPECT_EQ(window, c.window);
        EXPECT_NE(point[0], 99.0f) << "the position in the window's world";
    }
    const ObjectAttribute hide[] = {UIT_obj_AttrByte(objattr::visible, 0)};
    ASSERT_EQ(UIT_obj_SetAttributes(501, 1, hide), 0);
    std::int32_t window = 0;
    float point[2] = {};
    // The point still lies inside the drawing area, but the area itself is no answer: without a
    // visible window there the result and the window number are both -1.
    EXPECT_EQ(UIT_obj_FindAtPoint(768, 384, window, point), -1);
    EXPECT_EQ(window, -1);
}

// Plain TEST again, because there must be no objects at all. The window number starts at 0 to show
// that the call really sets it to -1.
TEST(ObjNoArea, FindAtPointWithoutADrawingAreaFindsNothing) {
    UIT_obj_Reset();
    std::int32_t window = 0;
    float point[2] = {};
    EXPECT_EQ(UIT_obj_FindAtPoint(10, 10, window, point), -1);
    EXPECT_EQ(window, -1);
}

}  // namespace

namespace {

// The callback below stores the include number of a model record. The records of the test all
// share key 7, so the key could not tell them apart.
std::vector<std::int32_t> g_keys;  // keys the key callback was called with

// The defaults of a new object, the field through rectangle changes (kept,
// following the size, and kept for a flat old rectangle), the key
// notifications and the case-blind comparison.
TEST_F(ObjTest, DefaultsFieldKeysAndCaseBlindTexts) {
    ASSERT_EQ(UIT_obj_Create(40000, 0, 0, 0, nullptr, 0), 0);
    InterfaceObject* r = nullptr;
    ASSERT_EQ(UIT_obj_Find(40000, r), 0);
    EXPECT_EQ(std::vector<float>(r->rect, r->rect + 4), (std::vector<float>{-1, -1, 1, 1}));
    EXPECT_EQ(r->priority, 0);
    EXPECT_EQ(r->visible, 1);
    EXPECT_EQ(r->fixedField, 1);
    EXPECT_EQ(r->draw, UIT_obj_DrawFrame);
    EXPECT_EQ(r->destroy, UIT_obj_Release);
    // The width halves from 2 to 1 while the field is still fixed, so the field stays at its
    // default of 2.
    const ObjectAttribute half = UIT_obj_AttrFloats(objattr::rect, -1, -1, 0, 1);
    ASSERT_EQ(UIT_obj_SetAttributes(40000, 1, &half), 0);
    EXPECT_FLOAT_EQ(r->field[0], 2) << "the field is kept";

    const ObjectAttribute loose = UIT_obj_AttrByte(objattr::fixedField, 0);
    ASSERT_EQ(UIT_obj_SetAttributes(40000, 1, &loose), 0);
    // Now the field is loose and follows the rectangle: the width goes from 1 to 0.5 and the field
    // from 2 to 1. The height does not change, and neither does the second field value.
    const ObjectAttribute quarter = UIT_obj_AttrFloats(objattr::rect, -1, -1, -0.5f, 1);
    ASSERT_EQ(UIT_obj_SetAttributes(40000, 1, &quarter), 0);
    EXPECT_FLOAT_EQ(r->field[0], 1) << "half the width, half the field";
    EXPECT_FLOAT_EQ(r->field[1], 2);

    // A record of its own, outside the tree. Scaling the field by new width over old width would
    // divide by 0 here, so the field has to keep its 2 and stay finite.
    InterfaceObject flat;
    flat.fixedField = 0;
    flat.rect[2] = flat.rect[0];  // no width: nothing to scale by
    const float wide[4] = {-1, -1, 1, 1};
    UIT_obj_SetRectangle(flat, wide);
    EXPECT_FLOAT_EQ(flat.field[0], 2);
    EXPECT_TRUE(std::isfinite(flat.field[0]));

    // A model attached twice: a key names the first record only.
    InterfaceObject keyed;
    keyed.model = [](std::int32_t, AttachedModel* m) -> std::int32_t {
        g_keys.push_back(m->include);
        return 0;
    };
    // Each push puts its record at the front, so pushing 3, 2, 1 gives the list 1, 2, 3. Naming
    // key 7 therefore reaches include 1 and stops there.
    for (std::int32_t include : {3, 2, 1}) {
        auto m = std::make_unique<AttachedModel>(AttachedModel{7, include});
        UIT_cell_Push(keyed.models, m.release());  // the record's cells free it
    }
    const std::int32_t seven = 7;
    UIT_obj_NotifyKeys(&keyed, OBJ_MODEL_INPUT_ON, &seven);
    EXPECT_EQ(g_keys, (std::vector<std::int32_t>{1}));
    g_keys.clear();
    // A null second argument leaves the models unrestricted: each record is told, in list order.
    UIT_obj_NotifyShown(&keyed, nullptr);
    EXPECT_EQ(g_keys, (std::vector<std::int32_t>{1, 2, 3}));
    keyed.visible = 0;
    g_keys.clear();
    UIT_obj_NotifyHidden(&keyed, nullptr);
    EXPECT_TRUE(g_keys.empty()) << "a hidden object tells nothing";

    struct Case {
        const char* a;
        const char* b;
        std::int32_t equal;
    };
    // The result is 0 for equal texts and -1 for others, also when one text is just the beginning
    // of the other. Only the letters A to Z are folded: the bytes 0xC4 and 0xE4 stay different. A
    // null text does not equal an empty one.
    const Case cases[] = {{"Line", "lINE", 0}, {"", "", 0}, {"abc", "abcd", -1}, {"abc", "abd", -1},
                          {"A1_z", "a1_Z", 0}, {"\xc4", "\xe4", -1}, {nullptr, "", -1}};
    for (const Case& c : cases) EXPECT_EQ(UIT_text_EqualNoCase(c.a, c.b), c.equal) << (c.a ? c.a : "null");
}

}  // namespace
