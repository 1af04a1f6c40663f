// Cells: the normalised text, button captions, the combo editor's
// completion and what each editor does with a key.
#include <gtest/gtest.h>

#include "EditorKeys.h"
#include "FakeFieldList.h"
#include "FakePorts.h"
#include "FieldCell.h"
#include "ScopedCodePage.h"

namespace {

TEST(FieldCell, GetTextTrimsAndCollapsesBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  Anna   Maria ", "Anna Maria"}, {"Anna", "Anna"}, {"   ", ""},
      {"a b  c   d", "a b c d"},         {"", ""},
  };
  for (const Case& c : cases) {
    CEditFieldCell cell(c.in, 0);
    // GetText runs first, so the PeekText check after it shows that the cell's own text is
    // normalised by then, not just the returned copy. Blanks at the ends go and inner runs shrink
    // to one, so three blanks alone become an empty text.
    EXPECT_EQ(cell.GetText(), c.out) << c.in;
    EXPECT_EQ(cell.PeekText(), c.out) << "stored normalised: " << c.in;
  }
}

TEST(FieldCell, ButtonCaptionFollowsCountAndReadOnly) {
  struct Case {
    int count;
    int readOnly;
    const char* caption;
  } cases[] = {{3, 0, "*s"}, {0, 0, "s"}, {3, 1, ""}, {0, 1, ""}};
  for (const Case& c : cases) {
    // The star marks a count above zero: 3 gives "*s" and 0 gives "s". Read-only empties the
    // caption whatever the count, yet GetCount still answers 3.
    CButtonFieldCell cell(c.count, c.readOnly);
    EXPECT_EQ(cell.PeekText(), c.caption) << c.count << "/" << c.readOnly;
    EXPECT_EQ(cell.GetCount(), c.count);
  }
  CButtonFieldCell cell(0, 0);
  // The caption has to follow a later count too, here from "s" to "*s".
  cell.SetCount(2);
  EXPECT_EQ(cell.PeekText(), "*s");
}

TEST(FieldCell, ReadOnlyAndOpenCellsOpenNoEditor) {
  FakeList f;
  CButtonFieldCell readOnlyButton(3, 1);
  // The second constructor argument makes a cell read-only, for the button as for the label below.
  // OpenEditor then answers 0.
  EXPECT_EQ(readOnlyButton.OpenEditor(&f.list, {0, 20, 30, 40}, 2, 0), 0);
  CEditFieldCell label("Name:", 1);
  EXPECT_EQ(label.OpenEditor(&f.list, {0, 20, 30, 40}, 0, 0), 0);
  CEditFieldCell value("x", 0);
  EXPECT_EQ(value.OpenEditor(nullptr, {0, 20, 30, 40}, 1, 0), 0) << "no list";
  EXPECT_EQ(value.OpenEditor(&f.list, {0, 20, 30, 40}, 1, 0), 1);
  EXPECT_EQ(value.OpenEditor(&f.list, {0, 20, 30, 40}, 1, 0), 0) << "second editor";
  // Five calls, one editor: the four refused ones must not have created anything on the platform
  // before giving up.
  EXPECT_EQ(f.platform.created, 1);
}

TEST(FieldCell, SetTextReachesTheOpenEditorByKind) {
  FakeList f;
  CStringListEx choices;
  choices.AddTail("Yes");
  choices.AddTail("No");
  CComboFieldCell combo("Yes", &choices, 0, 0);
  ASSERT_EQ(combo.OpenEditor(&f.list, {0, 20, 100, 40}, 1, 0), 1);
  FakeEditor* editor = f.platform.last;
  // The cell's text and the editor's can part. The open combo editor follows when the text is
  // spelled exactly like a choice, while the cell stores what it is given, so after "no" the two
  // differ.
  combo.SetText("No");
  EXPECT_EQ(editor->text, "No");
  combo.SetText("no");  // no choice of that exact text: the editor keeps its own
  EXPECT_EQ(editor->text, "No");
  EXPECT_EQ(combo.PeekText(), "no");

  CButtonFieldCell button(0, 0);
  // One editor at a time holds for a cell, not for the list: the combo's is still open here. From
  // now on the platform's last editor is the button's.
  ASSERT_EQ(button.OpenEditor(&f.list, {10, 20, 40, 40}, 2, 0), 1);
  // Growing {10, 20, 40, 40} by 2 gives {8, 18, 42, 42}, and moving that up by 2 gives {8, 16, 42,
  // 40}.
  EXPECT_EQ(f.platform.last->setup.rect, (FieldRect{8, 16, 42, 40})) << "grown 2, up 2";
  button.SetCount(1);
  EXPECT_EQ(f.platform.last->text, "*s");
}

TEST(FieldCell, CloseEditorAsksTheOwner) {
  FakeList f;
  CEditFieldCell cell("old", 0);
  ASSERT_EQ(cell.OpenEditor(&f.list, {0, 20, 100, 40}, 1, 4), 1);
  f.platform.last->text = "typed";
  f.owner.refuse = true;
  // The owner is shown the typed text before the cell takes it. While it refuses, the editor stays
  // open and the call answers 0, so a caller must not go on as if the cell were closed.
  EXPECT_EQ(cell.CloseEditor(&f.list, 1, 1), 0);
  EXPECT_TRUE(cell.HasEditor());
  EXPECT_EQ(f.owner.lastText, "typed");
  f.owner.refuse = false;
  EXPECT_EQ(cell.CloseEditor(&f.list, 1, 1), 1);
  EXPECT_FALSE(cell.HasEditor());
  EXPECT_TRUE(cell.GetEditorRect().IsEmpty());
  EXPECT_EQ(cell.PeekText(), "typed");
  // With no editor open, closing counts as success, so a caller need not ask HasEditor first.
  EXPECT_EQ(cell.CloseEditor(&f.list, 1, 1), 1) << "nothing to close";
}

// A changed text that would lose characters on the way to the family file
// asks first; a text the user left as it was is taken without a word.
TEST(FieldCell, CloseEditorWarnsBeforeATextLosesCharacters) {
  // The rows hold the byte 0xBD, whose character depends on the code page. Fixing the page keeps
  // the outcome the same on every machine.
  ScopedCodePage page(plat::kCodePageWestern);
  plat::FakeMessageBox boxes;
  // Declared after the fake box and therefore destroyed before it, so the box outlives the object
  // that points to it.
  plat::ScopedMessageBox scoped(&boxes);
  struct Case {
    const char* name;
    const char* before;
    const char* typed;
    // What the editor itself reports as lost. Characters the code page has but ANSEL lacks are
    // found from the text instead, which is why rows with 0 here can still ask.
    int lostInEditor;
    // Rows that should not ask queue a No as well: a question asked by mistake would then keep the
    // editor open and fail the row.
    int answer;
    bool asked, closed;
  } cases[] = {
      {"unchanged", "1\xBD", "1\xBD", 0, plat::kIdNo, false, true},
      {"a letter the file holds", "x", "Lukas", 0, plat::kIdNo, false, true},
      {"a fraction ANSEL lacks, kept", "x", "1\xBD", 0, plat::kIdYes, true, true},
      {"a fraction ANSEL lacks, taken back", "x", "1\xBD", 0, plat::kIdNo, true, false},
      {"a letter the code page lacks", "x", "?", 1, plat::kIdNo, true, false},
      // Return (the default, no answer queued) keeps the typed text in the
      // editor: nothing is stored with '?'.
      {"Return on the question", "x", "Eva?x", 1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake box is shared by the rows, so calls and answers left from the previous one must go
    // first.
    boxes.Clear();
    if (c.answer != 0) boxes.QueueAnswer(c.answer);
    FakeList f;
    CEditFieldCell cell(c.before, 0);
    ASSERT_EQ(cell.OpenEditor(&f.list, {0, 20, 100, 40}, 1, 0), 1);
    FakeEditor* editor = f.platform.last;
    editor->text = c.typed;
    editor->lost = c.lostInEditor;
    EXPECT_EQ(cell.CloseEditor(&f.list, 1, 1), c.closed ? 1 : 0);
    EXPECT_EQ(boxes.Calls().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      // Losing characters has to take a deliberate Yes, so the box must have No as its default
      // button.
      EXPECT_EQ(plat::DefaultAnswer(boxes.Calls()[0].flags), plat::kIdNo);
    }
    EXPECT_EQ(cell.PeekText(), c.closed ? c.typed : c.before);
    if (!c.closed) {
      EXPECT_TRUE(cell.HasEditor());
      // After a No the user goes on typing where he was: the editor gets the focus back, and the
      // cell still holds its earlier text.
      EXPECT_EQ(editor->focused, 1);
    }
  }
}

TEST(FieldCell, MoveEditorHidesItUnderTheHeader) {
  FakeList f;
  CEditFieldCell cell("x", 0);
  ASSERT_EQ(cell.OpenEditor(&f.list, {0, 40, 100, 60}, 1, 1), 1);
  // A top of 0 lies in the header row, so the editor is hidden but not closed. Moving it to a top
  // of 20 shows the same editor again without another OpenEditor.
  cell.MoveEditor({0, 0, 100, 20});
  EXPECT_FALSE(f.platform.last->visible);
  cell.MoveEditor({0, 20, 100, 40});
  EXPECT_TRUE(f.platform.last->visible);
}

// ---- completion ----

const std::vector<std::string> kNames = {"Smith", "Smithson", "Jones"};

TEST(ComboCompletion, CompletesFromTheChoices) {
  struct Case {
    const char* name;
    // The rows fill this in order: text, caret, whether Backspace was the key, the typed character
    // and the last accepted text.
    ComboTyping typing;
    // In order: free typing, where 0 lets a key pick a whole choice, completion allowed, the
    // length to keep, with 0 for none, and exact case. Empty braces take the defaults, under which
    // "smi" completes to "Smith".
    ComboOptions options;
    std::vector<std::string> choices;
    std::string text;
    // The selection covers what completion added, so the next key replaces it: "smi" becomes
    // "Smith" with 3 to 5 selected. An index of -1 means this key found no choice, even where the
    // text equals one, as when 'x' puts "Yes" back.
    int selStart, selEnd, index;
  } cases[] = {
      {"case-insensitive completion", {"smi", 3, false, 0, ""}, {}, kNames, "Smith", 3, 5, 0},
      {"exact prefix finds nothing",
       {"smi", 3, false, 0, "sm"},
       {1, 1, 0, 1},
       kNames,
       "smi",
       3,
       3,
       -1},
      {"exact prefix finds",
       {"Smiths", 6, false, 0, ""},
       {1, 1, 0, 1},
       kNames,
       "Smithson",
       6,
       8,
       1},
      {"caret not at the end", {"smi", 2, false, 0, ""}, {}, kNames, "smi", 2, 2, -1},
      {"after Backspace", {"smi", 3, true, 0, "smit"}, {}, kNames, "smi", 3, 3, -1},
      {"completion not allowed", {"smi", 3, false, 0, ""}, {1, 0, 0, 0}, kNames, "smi", 3, 3, -1},
      {"no choice", {"Bro", 3, false, 0, ""}, {}, kNames, "Bro", 3, 3, -1},
      {"keep length takes back",
       {"SLAKEX", 6, false, 'X', "SLAKE"},
       {1, 1, 5, 0},
       {"SLAKE"},
       "SLAKE",
       5,
       5,
       -1},
      {"keep length within",
       {"SLA", 3, false, 0, ""},
       {1, 1, 5, 0},
       {"SLAKE - Salt Lake"},
       "SLAKE - Salt Lake",
       3,
       17,
       0},
      {"key mode: n picks No",
       {"n", 1, false, 'n', "Yes"},
       {0, 1, 0, 0},
       {"Yes", "No"},
       "No",
       0,
       2,
       1},
      {"key mode: x puts back",
       {"x", 1, false, 'x', "Yes"},
       {0, 1, 0, 0},
       {"Yes", "No"},
       "Yes",
       0,
       3,
       -1},
  };
  for (const Case& c : cases) {
    // With a kept length of 5, "SLAKEX" matches no choice and is too long, so the last accepted
    // "SLAKE" returns. "SLA" is within it and completes to all 17 characters, 3 to 17 selected.
    const ComboTypingResult r = CompleteComboText(c.typing, c.options, c.choices);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.selectionStart, c.selStart) << c.name;
    EXPECT_EQ(r.selectionEnd, c.selEnd) << c.name;
    EXPECT_EQ(r.selectedIndex, c.index) << c.name;
  }
}

TEST(ComboCompletion, BackspaceKeepsTheLastAcceptedText) {
  // The last accepted text is what a rejected key falls back to, so deleting must not move it:
  // "Smit" after Backspace leaves "Smith". Typing does move it, even to "Bro", which matches no
  // choice.
  const ComboTypingResult r = CompleteComboText({"Smit", 4, true, 0, "Smith"}, {}, kNames);
  EXPECT_EQ(r.lastAccepted, "Smith");
  const ComboTypingResult typed = CompleteComboText({"Bro", 3, false, 'o', "Br"}, {}, kNames);
  EXPECT_EQ(typed.lastAccepted, "Bro");
}

// ---- keys ----

TEST(EditorKeys, EachEditorTranslatesItsKeys) {
  using A = EditorKeyAction;
  // The default action leaves the key to the editor's own handling.
  const A pass{};
  const auto nav = [](int code) { return A{A::kNavigate, code}; };
  struct Case {
    // A button has no text to edit, so Space presses it, and so does Enter unless it counts as
    // Tab. A character goes to the value, unknown keys are swallowed, and Escape and Home pass.
    CellKind kind;
    EditorKey key;
    // open tells whether the combo's list is dropped down. Down and Page Down then belong to the
    // list and Delete removes a choice, while Ctrl+End leaves the cell either way.
    bool shift, ctrl, open, returnAsTab;
    A action;
  } cases[] = {
      {CellKind::kEdit, EditorKey::kTab, false, false, false, false, nav(fln::kNavTab)},
      {CellKind::kEdit, EditorKey::kTab, true, false, false, false, nav(fln::kNavShiftTab)},
      {CellKind::kEdit, EditorKey::kEnter, false, false, false, false, pass},
      {CellKind::kEdit, EditorKey::kEnter, false, false, false, true, nav(fln::kNavEnter)},
      {CellKind::kEdit, EditorKey::kPageDown, false, false, false, false, nav(fln::kNavPageDown)},
      {CellKind::kEdit, EditorKey::kPageUp, false, false, false, false, nav(fln::kNavPageUp)},
      {CellKind::kEdit, EditorKey::kHome, false, false, false, false, pass},
      {CellKind::kEdit, EditorKey::kHome, false, true, false, false, nav(fln::kNavCtrlHome)},
      {CellKind::kEdit, EditorKey::kEnd, false, true, false, false, nav(fln::kNavCtrlEnd)},
      {CellKind::kEdit, EditorKey::kUp, false, false, false, false, nav(fln::kNavUp)},
      {CellKind::kEdit, EditorKey::kDown, false, false, false, false, nav(fln::kNavDown)},
      {CellKind::kEdit, EditorKey::kDelete, false, false, false, false, pass},
      {CellKind::kCombo, EditorKey::kDown, false, false, true, false, pass},
      {CellKind::kCombo, EditorKey::kDown, false, false, false, false, nav(fln::kNavDown)},
      {CellKind::kCombo, EditorKey::kPageDown, false, false, true, false, pass},
      {CellKind::kCombo, EditorKey::kDelete, false, false, true, false, A{A::kDeleteChoice, 0}},
      {CellKind::kCombo, EditorKey::kDelete, false, false, false, false, pass},
      {CellKind::kCombo, EditorKey::kEnd, false, true, true, false, nav(fln::kNavCtrlEnd)},
      {CellKind::kButton, EditorKey::kSpace, false, false, false, false, A{A::kButton, 0}},
      {CellKind::kButton, EditorKey::kEnter, false, false, false, false, A{A::kButton, 0}},
      {CellKind::kButton, EditorKey::kEnter, false, false, false, true, nav(fln::kNavEnter)},
      {CellKind::kButton, EditorKey::kOther, false, false, false, false, A{A::kSwallow, 0}},
      {CellKind::kButton, EditorKey::kCharacter, false, false, false, false, A{A::kTypeInValue, 0}},
      {CellKind::kEdit, EditorKey::kCharacter, false, false, false, false, pass},
      {CellKind::kCombo, EditorKey::kCharacter, false, false, false, false, pass},
      {CellKind::kButton, EditorKey::kEscape, false, false, false, false, pass},
      {CellKind::kButton, EditorKey::kHome, false, false, false, false, pass},
  };
  for (const Case& c : cases) {
    // The Enter-as-Tab setting, which may ask the user first, is looked up
    // for the Enter key only.
    int asked = 0;
    const auto returnAsTab = [&] {
      ++asked;
      return c.returnAsTab;
    };
    EXPECT_EQ(TranslateEditorKey(c.kind, c.key, c.shift, c.ctrl, c.open, returnAsTab), c.action)
        << static_cast<int>(c.kind) << " key " << static_cast<int>(c.key);
    // Exactly one lookup for Enter, since a second could put the same question to the user twice,
    // and none for other keys.
    EXPECT_EQ(asked, c.key == EditorKey::kEnter ? 1 : 0)
        << static_cast<int>(c.kind) << " key " << static_cast<int>(c.key);
  }
}

}  // namespace
