/*
 * Checks the form definitions and the raising of their events. Definitions are built from constant
 * tables, tested for readability, and looked up by id after SetFormData. The event tests raise
 * events on a small binding table and count the calls of its routine, with events held back and
 * after the end has begun; the fixture resets that state around each test.
 */
#include "core/form_data.h"

#include <gtest/gtest.h>

#include <string>

#include "core/end_state.h"
#include "core/events.h"

namespace {

int g_calls = 0;
void Count() { ++g_calls; }

// At namespace scope because the definitions hold spans into these arrays, which must outlive
// them.
constexpr core::EventBinding kBound[] = {{core::kEventCreated, &Count}};
constexpr core::EventBinding kNullRoutine[] = {{core::kEventCreated, nullptr}};

constexpr core::UnitDefinition kTwoUnits[] = {
    {.name = "甲", .unitId = 1, .left = 0, .top = 0, .width = 10, .height = 10},
    {.name = "乙", .unitId = 2, .left = 0, .top = 0, .width = 10, .height = 10},
};
// Differs from kTwoUnits only in the repeated id, so a refusal can have no other cause.
constexpr core::UnitDefinition kSameIds[] = {
    {.name = "甲", .unitId = 1, .left = 0, .top = 0, .width = 10, .height = 10},
    {.name = "乙", .unitId = 1, .left = 0, .top = 0, .width = 10, .height = 10},
};
constexpr core::UnitDefinition kUnitIdZero[] = {{.name = "甲", .unitId = 0, .left = 0, .top = 0, .width = 1, .height = 1}};
constexpr core::UnitDefinition kNoName[] = {{.name = nullptr, .unitId = 1, .left = 0, .top = 0, .width = 1, .height = 1}};
constexpr core::UnitDefinition kNegativeSize[] = {{.name = "甲", .unitId = 1, .left = 0, .top = 0, .width = -1, .height = 1}};
constexpr core::UnitDefinition kUnitNullRoutine[] = {
    {.name = "甲", .unitId = 1, .left = 0, .top = 0, .width = 1, .height = 1, .events = kNullRoutine}};

// Builds a readable window unless an argument spoils it: the defaults give a title, a width of
// 100, no units and one bound event. The spans are not copies, so pass only units that outlive the
// result.
constexpr core::FormDefinition Form(std::uint32_t id, std::span<const core::UnitDefinition> units = {},
                                    const char* title = "窗口", std::int32_t width = 100) {
  return {.formId = id, .windowItemId = 0, .title = title, .storedLeft = 0, .storedTop = 0, .outerWidth = width,
          .outerHeight = 50, .events = kBound, .units = units};
}

TEST(FormData, ReadableDefinitionsAndTheFaultsThatMakeThemUnreadable) {
  const core::FormDefinition good = Form(1, kTwoUnits);
  const core::FormDefinition other = Form(2);
  const core::FormDefinition sameFormId = Form(1);
  const core::FormDefinition formIdZero = Form(0);
  const core::FormDefinition noTitle = Form(3, {}, nullptr);
  const core::FormDefinition noWidth = Form(4, {}, "窗口", 0);
  const core::FormDefinition sameUnitIds = Form(5, kSameIds);
  const core::FormDefinition unitIdZero = Form(6, kUnitIdZero);
  const core::FormDefinition unitNoName = Form(7, kNoName);
  const core::FormDefinition negativeSize = Form(8, kNegativeSize);
  const core::FormDefinition unitNullRoutine = Form(9, kUnitNullRoutine);
  // Form() binds kBound every time, so this one is not const and gets its faulty events
  // afterwards.
  core::FormDefinition windowNullRoutine = Form(10);
  windowNullRoutine.events = kNullRoutine;
  struct Case {
    const char* name;
    std::vector<const core::FormDefinition*> forms;
    bool readable;
  };
  // Each unreadable list holds a single fault. A null entry or a repeated form id spoils the list
  // even though a good window stands in it.
  const Case cases[] = {
      {"two good windows", {&good, &other}, true},
      {"none at all", {}, false},
      {"a null entry", {&good, nullptr}, false},
      {"a form id twice", {&good, &sameFormId}, false},
      {"form id 0", {&formIdZero}, false},
      {"no title", {&noTitle}, false},
      {"no width", {&noWidth}, false},
      {"a unit id twice", {&sameUnitIds}, false},
      {"unit id 0", {&unitIdZero}, false},
      {"a unit without name", {&unitNoName}, false},
      {"a negative unit size", {&negativeSize}, false},
      {"a unit event without routine", {&unitNullRoutine}, false},
      {"a window event without routine", {&windowNullRoutine}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::FormDataIsReadable(c.forms), c.readable) << c.name;
  }
}

TEST(FormData, FormsAndUnitsAreFoundById) {
  // Static, so that the definitions and the list stay valid for as long as the form data may refer
  // to them. The lookups are compared by address: they must give these very objects, not copies.
  static const core::FormDefinition good = Form(1, kTwoUnits);
  static const core::FormDefinition other = Form(2);
  static const core::FormDefinition* const forms[] = {&good, &other};
  core::SetFormData(forms);
  EXPECT_EQ(core::FindForm(2), &other);
  EXPECT_EQ(core::FindForm(3), nullptr);
  EXPECT_EQ(core::FindUnit(good, 2), &kTwoUnits[1]);
  EXPECT_EQ(core::FindUnit(good, 9), nullptr);
  // The form data is process-wide; clearing it keeps these forms out of later tests.
  core::SetFormData({});
}

TEST(FontRecord, EmptyOnlyWhenEveryByteIsZero) {
  EXPECT_TRUE(core::IsEmptyFont(core::FontRecord{}));
  EXPECT_FALSE(core::IsEmptyFont(core::FontRecord{.height = -14}));
  // The height stays 0 here, so one character of the face name must be enough to make the record
  // non-empty.
  core::FontRecord named{};
  named.faceName[0] = 'A';
  EXPECT_FALSE(core::IsEmptyFont(named));
}

// Raise gives false once the end has begun, so an end left over from another test would make these
// fail; the call count is shared as well and starts from 0.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    core::detail::ResetEndStateForTests();
    g_calls = 0;
  }
  void TearDown() override { core::detail::ResetEndStateForTests(); }
};

TEST_F(Events, ABoundEventRunsItsRoutineAndAnUnboundOneNothing) {
  EXPECT_TRUE(core::events::Raise(kBound, core::kEventCreated));
  // False tells the caller that no routine ran, whether the event is unbound, as here, held back,
  // or too late.
  EXPECT_FALSE(core::events::Raise(kBound, core::kEventMoved));
  EXPECT_EQ(g_calls, 1);
}

TEST_F(Events, EventsRaisedWhileHeldBackAreDroppedNotKept) {
  {
    core::events::HoldBack outer;
    {
      core::events::HoldBack inner;
      EXPECT_FALSE(core::events::Raise(kBound, core::kEventCreated));
    }
    // The inner hold is gone by now, but events come back only when the outer one ends too.
    EXPECT_TRUE(core::events::AreHeldBack()) << "holds nest";
    EXPECT_FALSE(core::events::Raise(kBound, core::kEventCreated));
  }
  EXPECT_EQ(g_calls, 0);
  EXPECT_TRUE(core::events::Raise(kBound, core::kEventCreated));
  // Three events were raised in all; a count of 3 would mean that the two held-back ones had been
  // kept and run later.
  EXPECT_EQ(g_calls, 1) << "only the event raised after the hold";
}

TEST_F(Events, NoEventOnceTheEndHasBegun) {
  core::detail::MarkEndBegun();
  EXPECT_FALSE(core::events::Raise(kBound, core::kEventCreated));
  EXPECT_EQ(g_calls, 0);
}

// Starts at -1, which is neither the 42 that is raised nor the 0 read outside a handler, so a
// handler that never ran shows up.
std::int32_t g_seen = -1;
void SeeArgument() { g_seen = core::events::CurrentArgument(); }

TEST_F(Events, AHandlerSeesItsEventsArgument) {
  constexpr core::EventBinding progress[] = {{core::kEventZipProgress, &SeeArgument}};
  EXPECT_TRUE(core::events::Raise(progress, core::kEventZipProgress, 42));
  EXPECT_EQ(g_seen, 42);
  // The argument lasts only as long as the handler's call; a handler that needs it later must copy
  // it.
  EXPECT_EQ(core::events::CurrentArgument(), 0) << "none outside a handler";
}

}  // namespace
