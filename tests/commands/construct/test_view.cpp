// Command 21 on queued events: starting, making views current, hiding and
// showing, deleting and promoting views; and the container words the
// options keep.
#include <string>

#include "commands/construct/view.h"
#include "store/geom.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

// Each test scripts a session as strings: Run queues them, calls the command and hands back its
// status. MakeView leaves the new view current and StoreCommitted puts elements into the current
// view, so the order of the set-up calls decides which view owns which element.
class ViewsCommand : public ViewTest {
protected:
    // The events have to be queued before the call, because the command takes its input from them.
    // Status starts at 0, so the 1 the tests expect must have been written by the command.
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
};

TEST_F(ViewsCommand, OneViewAsksForAnOptionTwoViewsStartInSelection) {
    EXPECT_EQ(Run({"!cmd"}), 1);
    EXPECT_TRUE(Shown("Choose an option"));

    // VB is current after MakeView, so first is made current again; that makes VB the next view on
    // offer.
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    MS_cont_SetCurrent(first);
    // Marks the end of the echo so far, so that text from the set-up or an earlier run cannot
    // satisfy the check below.
    const std::size_t from = Echoed().size();
    // No data takes the offered view; the next offer is the view after it.
    EXPECT_EQ(Run({"!nd", "!cmd"}), 1);
    // With two views the offer wraps round: VB is offered, "!nd" takes it, and the following offer
    // is MA, the name of first.
    ExpectShownSince(from, {"no data for VB", "Container VB", "no data for MA"});
    EXPECT_EQ(CurrentContainer().number, b.number);
}

TEST_F(ViewsCommand, TypedNamesSelectTheirViewWhateverTheCase) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    const ElementHandle t = MakeView("T1", kSide, {0, 50, 1, 0, 1}, first);
    MS_cont_SetCurrent(first);
    // One character is completed with the fill character; an unknown name asks again.
    const std::size_t from = Echoed().size();
    // "vb" finds VB despite its case, "qx" matches neither view and adds no container line, and
    // "t" is filled up to T1.
    EXPECT_EQ(Run({"vb", "qx", "t", "!cmd"}), 1);
    ExpectShownSince(from, {"Container VB", "Container T1"});
    EXPECT_EQ(CurrentContainer().number, t.number);
    (void)b;
}

TEST_F(ViewsCommand, HidingWalksTheViewsAndKeepsTheCurrentOne) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    // Stored while VB is still current, so this line belongs to VB and must vanish with it.
    const ElementHandle inB = StoreCommitted(2, LineThrough(50, 0, 60, 0));
    const ElementHandle c = MakeView("VC", kSide, {0, 50, 1, 0, 1}, first);
    const ElementHandle inC = StoreCommitted(1, {3, 4});
    MS_cont_SetCurrent(first);
    // Stored after the switch back to first, as the control: hiding the other two views must leave
    // it visible.
    const ElementHandle inA = StoreCommitted(1, {1, 1});
    // Option 3 from the selection prompt, then no data twice: VB, then VC.
    EXPECT_EQ(Run({"!fk 1 3", "!nd", "!nd", "!cmd"}), 1);
    EXPECT_EQ(CurrentContainer().number, first.number);
    EXPECT_EQ(Visible(inB), 0);
    EXPECT_EQ(Visible(inC), 0);
    EXPECT_NE(Visible(inA), 0);
    ElementHandle viewOfB;
    // Hiding a view also hides the element that represents the view, not just its contents.
    MS_cont_GetViewElement(b, viewOfB);
    EXPECT_EQ(Visible(viewOfB), 0);
    // Option 4 shows the one named.
    EXPECT_EQ(Run({"!fk 1 4", "vc", "!cmd"}), 1);
    EXPECT_NE(Visible(inC), 0);
    EXPECT_EQ(Visible(inB), 0);
    EXPECT_EQ(CurrentContainer().number, first.number);
    (void)c;
}

TEST_F(ViewsCommand, DeletionsRefusedLeaveEverything) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    const ElementHandle loose = StoreCommitted(2, LineThrough(50, 0, 60, 0));
    const ElementHandle kept = StoreCommitted(1, {55, 5});
    const ElementHandle c = MakeView("VC", kSide, {0, 50, 1, 0, 1}, b);
    // VC was made with b as its parent, so b counts one derived view. The second refusal below
    // depends on this.
    ASSERT_EQ(Word(b, kContainerChildrenWord), 1);

    // The principal view: message 37, whatever it holds.
    MS_cont_SetCurrent(first);
    // No "!nd" is queued to confirm: the refusal comes without a confirming answer.
    EXPECT_EQ(Run({"!fk 1 9", "!cmd"}), 1);
    EXPECT_TRUE(Shown("cannot be deleted"));
    EXPECT_TRUE(Live(first));

    // A view others were derived from: message 29.
    MS_cont_SetCurrent(b);
    EXPECT_EQ(Run({"!fk 1 9", "!cmd"}), 1);
    EXPECT_TRUE(Shown("were derived from this view"));
    EXPECT_TRUE(Live(b));

    // A protected element: message 86 and nothing deleted.
    Protect(kept);
    MS_cont_SetCurrent(c);
    const ElementHandle inC = StoreCommitted(1, {1, 2});
    Protect(inC);
    const ElementHandle free = StoreCommitted(2, LineThrough(0, 50, 10, 50));
    // Here "!nd" does confirm, and the protected inC still stops the deletion of VC as a whole,
    // including the unprotected line.
    EXPECT_EQ(Run({"!fk 1 9", "!nd", "!cmd"}), 1);
    EXPECT_TRUE(Shown("was not deleted"));
    EXPECT_TRUE(Live(c));
    EXPECT_TRUE(Live(inC));
    EXPECT_TRUE(Live(free)) << "checked before anything is deleted";
    EXPECT_TRUE(Live(loose));
}

TEST_F(ViewsCommand, DeletingAViewTakesItsElementsAndLowersItsParentsCount) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    const ElementHandle c = MakeView("VC", kSide, {0, 50, 1, 0, 1}, b);
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 50, 10, 50));
    ElementHandle view, matrix;
    // The view and matrix handles are fetched now because they are looked up through c, which the
    // deletion removes.
    MS_cont_GetViewElement(c, view);
    MS_cont_GetMatrixElement(c, matrix);
    ASSERT_EQ(Word(b, kContainerChildrenWord), 1);
    // Confirming takes a no-data answer; a pick asks again.
    EXPECT_EQ(Run({"!fk 1 9", "!pick 1 1", "!nd", "!cmd"}), 1);
    for (const auto& h : {c, line, view, matrix}) EXPECT_FALSE(Live(h)) << h.number;
    EXPECT_EQ(Word(b, kContainerChildrenWord), 0);
    // The deleted view was the current one, so the command has to leave another, live container
    // current.
    EXPECT_NE(CurrentContainer().number, c.number);
    EXPECT_TRUE(Live(CurrentContainer()));
}

TEST_F(ViewsCommand, PromotionExpressesEveryMatrixInTheNewPrincipalsFrame) {
    // Nine rotation terms followed by three offsets, as the identity below shows. This rotation
    // cycles the axes and differs from its own inverse, so applying it the wrong way round would
    // show up in the point check.
    const Frame turned = {0, 0, 1, 1, 0, 0, 0, 1, 0, 4, 5, 6};
    const ElementHandle b = MakeView("VB", turned, {50, 0, 1, 0, 1}, first);
    const ElementHandle c = MakeView("VC", kSide, {0, 50, 1, 0, 1}, first);
    ASSERT_EQ(Word(first, kContainerChildrenWord), 2);
    // Taken before the promotion, which rewrites the matrix of c.
    const Frame before = MatrixOf(c);
    MS_cont_SetCurrent(b);
    EXPECT_EQ(Run({"!fk 1 10", "!nd", "!cmd"}), 1);
    // The two views swap names: b takes MA and first takes VB.
    EXPECT_EQ(NameOf(b), "MA");
    EXPECT_EQ(NameOf(first), "VB");
    const Frame mb = MatrixOf(b);
    const Frame identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(mb[i], identity[i], 1e-6f) << i;
    // Of the two views derived from first, b drops out and c stays, so 2 becomes 1.
    EXPECT_EQ(Word(first, kContainerChildrenWord), 1) << "the new principal no longer counts as derived";
    // A model point seen by VC before is seen there the same way after, taken
    // into the new principal's frame.
    const Frame after = MatrixOf(c);
    const float p[3] = {1.5f, -2, 7};
    float seenBefore[3], inB[3], seenAfter[3];
    MS_geom_Transform3DPoint(2, before.data(), p, seenBefore);
    MS_geom_Transform3DPoint(2, turned.data(), p, inB);
    // The point goes through the old frame of b first, since the new matrix of c expects
    // coordinates in that frame. The result must equal the old matrix of c applied to p directly.
    MS_geom_Transform3DPoint(2, after.data(), inB, seenAfter);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seenAfter[i], seenBefore[i], 1e-5f) << i;
    // The principal cannot be promoted again.
    EXPECT_EQ(Run({"!fk 1 10", "!cmd"}), 1);
    EXPECT_TRUE(Shown("cannot be deleted or made principal"));
}

TEST_F(ViewsCommand, ContainerWordHelpers) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    // Starting at -1 shows that the helper really writes its result.
    std::int16_t n = -1;
    CON_view_CountDerived(first, n);
    EXPECT_EQ(n, 1);
    CON_view_CountDerived(b, n);
    EXPECT_EQ(n, 0);
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 1, 0));
    CON_view_CountDerived(line, n);
    EXPECT_EQ(n, 0) << "not a container";
    // Releasing twice never takes the count below 0.
    CON_view_ReleaseParent(first, b);
    // The first release takes the count from 1 to 0; the second finds 0 and must leave it there.
    CON_view_ReleaseParent(first, b);
    CON_view_CountDerived(first, n);
    EXPECT_EQ(n, 0);
    CON_view_SetName(b, "XY");
    EXPECT_EQ(NameOf(b), "XY");
    CON_view_SetName(line, "QQ");
    // A line is no container, so the call must leave it without a name.
    EXPECT_EQ(NameOf(line), "");
    // No check follows; the call just has to return for this handle.
    CON_view_SetName({g_row, 60000}, "QQ");
    Protect(b);
    CON_view_ClearProtection(b);
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(b, A, len);
    EXPECT_EQ(A[10], 0);
}

TEST_F(ViewsCommand, DeletingAViewNeverTakesADamagedCountBelowZero) {
    const ElementHandle b = MakeView("VB", kTop, {50, 0, 1, 0, 1}, first);
    ASSERT_EQ(Word(first, kContainerChildrenWord), 1);
    // A drawing file's count of 0 beside a view that names it as its parent.
    MS_model_Select(g_row);
    // Overwrites the count in the stored record, 1 becoming 0, while b still names first as its
    // parent. Lowering it again without a floor would give -1.
    MS_heap_WriteWord(record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(first.number)),
                                          kContainerChildrenWord),
                      0);
    // Starts at a nonzero value, so the 0 checked below has to come from the deletion.
    Status st = 9;
    MS_elem_DeleteElement(b, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Word(first, kContainerChildrenWord), 0);
}

TEST_F(ViewsCommand, AnOpenNamedContainerWaitsForACommand) {
    ElementHandle named;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(named, slot, st);
    ASSERT_EQ(st, 0);
    // Neither no data nor option 2 gets past the open container; the run ends at "!cmd" with the
    // usual status 1.
    EXPECT_EQ(Run({"!nd", "!fk 1 2", "!cmd"}), 1);
    EXPECT_TRUE(Shown("named container is open"));
    MS_cont_SetOpenSub(0, named);
}

}  // namespace
}  // namespace contest
