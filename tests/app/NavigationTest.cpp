/*
 * Tests the log window's navigation aids: the find bar with its match count and wrap notes, match
 * marks on the visible lines, the go-to-line dialog, the jump from a filtered view back into the
 * full log, double- and triple-click selection, and the view's context menu. Each test writes a
 * log into a temporary directory through the Navigation fixture and drives the window by calling
 * key handlers, posting mouse messages or running automation hooks for modal dialogs and popup
 * menus. The errors list that TWindowTest collects is checked to stay empty wherever no error box
 * is expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"
#include "Platform.h"
#include "TempDir.h"
#include "TickCount.h"
#include "GoToLine.h"
#include "Unit1.h"
#include "WindowTest.h"

namespace {

// The prefix up to and including "[" is 25 characters, the level is five and "] " follows it, so
// every message starts at offset 32 of its line; the tests below rely on that.
std::string Line(const std::string& level, const std::string& message) {
    return "2026-12-10 08:00:00.000 [" + level + "] " + message;
}

class Navigation : public TWindowTest {
protected:
    // Every call writes find.log again, so a test that opens twice sees only the latest text.
    TOwned<TForm1> Open(const std::string& text) { return TWindowTest::Open(S(dir.Write("find.log", text).string())); }
    // Calls the field's key handler directly, so keys reach the bar without a message loop or
    // keyboard focus.
    static void Press(TFindBar& bar, unsigned short key, TShiftState shift = TShiftState()) {
        bar.Field->OnKeyDown(bar.Field, key, shift);
    }
    static void Press(TForm1& form, unsigned short key, TShiftState shift = TShiftState()) {
        form.FormKeyDown(&form, key, shift);
    }
    // The bar's status once the count is in.
    static String CountedStatus(TForm1& form) {
        // The count finishes on its own; Poll is what brings the finished count into the status
        // caption, so reading the caption before it could show an older state.
        form.Search().WaitForCount();
        form.FindBar().Poll();
        return form.FindBar().Status->Caption();
    }
    TTempDir dir{"lumivar-find"};
};

TEST_F(Navigation, TheWindowIsUnchangedUntilCtrlFOpensTheBarAboveTheStatusBar) {
    auto form = Open(Line("INFO ", "a") + "\n");
    // An unmodified F must not add a component, so the bar is not created until Ctrl+F asks for
    // it.
    const int components = form->ComponentCount();
    const TRect view = form->RichEdit1->BoundsRect();
    Press(*form, 'F');  // without Ctrl: nothing
    EXPECT_EQ(form->ComponentCount(), components);

    Press(*form, 'F', TShiftState{ssCtrl});
    TFindBar& bar = form->FindBar();
    ASSERT_TRUE(bar.Visible());
    // The bar fills the gap between the bottom of the view and the top of the status bar, across
    // the whole client width.
    EXPECT_EQ(bar.Top(), form->RichEdit1->Top() + form->RichEdit1->Height());
    EXPECT_EQ(bar.Top() + bar.Height(), form->KvStatusBar1->Top());
    EXPECT_EQ(bar.Width(), form->ClientWidth());

    Press(bar, VK_ESCAPE);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(form->RichEdit1->BoundsRect(), view);
    EXPECT_FALSE(form->RichEdit1->OnMarkLine);  // no marks painted once closed
}

TEST_F(Navigation, OpeningTakesASelectionOfOneLineOnly) {
    auto form = Open(Line("INFO ", "alpha beta") + "\n" + Line("INFO ", "gamma") + "\n");
    TRichEdit& view = *form->RichEdit1;
    // Offset 32 is the first character of "alpha beta", and five characters select "alpha".
    view.SetSelStart(32);
    view.SetSelLength(5);
    form->FindBar().Open();
    EXPECT_EQ(form->FindBar().Field->Text(), u"alpha");
    // Offset 38 is the start of "beta"; 40 characters run past the line break, so the field keeps
    // the text it already had.
    view.SetSelStart(38);
    view.SetSelLength(40);  // into the next line
    form->FindBar().Open();
    EXPECT_EQ(form->FindBar().Field->Text(), u"alpha");
}

TEST_F(Navigation, EnterAndF3GoForwardShiftGoesBackWrappingWithANote) {
    auto form = Open(Line("ERRO ", "disk") + "\n" + Line("INFO ", "ok") + "\n" + Line("ERRO ", "disk again") + "\n");
    TRichEdit& view = *form->RichEdit1;
    TFindBar& bar = form->FindBar();
    bar.Open();
    bar.Field->SetText(u"DISK");
    // Matching ignores case by default, so "DISK" finds both records; the caret is on neither yet,
    // hence 0 as the current number.
    EXPECT_EQ(CountedStatus(*form), u"0 of 2");
    const TTextPosition second = view.Document().LinePosition(2) + 32;

    Press(bar, VK_RETURN);
    EXPECT_EQ(view.SelStart(), 32);
    EXPECT_EQ(view.SelLength(), 4);
    EXPECT_EQ(CountedStatus(*form), u"1 of 2");
    Press(bar, VK_F3);
    EXPECT_EQ(view.SelStart(), second);
    EXPECT_EQ(CountedStatus(*form), u"2 of 2");
    Press(*form, VK_F3);  // from the view too
    EXPECT_EQ(view.SelStart(), 32);
    // F3 from the last match wraps to the first and the status appends the wrap note; moving
    // without a wrap shows no note.
    EXPECT_EQ(CountedStatus(*form), u"1 of 2 \u2014 Wrapped to the start");
    Press(bar, VK_RETURN, TShiftState{ssShift});
    EXPECT_EQ(view.SelStart(), second);
    EXPECT_EQ(CountedStatus(*form), u"2 of 2 \u2014 Wrapped to the end");
    Press(bar, VK_F3, TShiftState{ssShift});
    EXPECT_EQ(view.SelStart(), 32);
    EXPECT_EQ(CountedStatus(*form), u"1 of 2");

    // The options take effect at once.
    bar.MatchCase->SetChecked(true);
    // Setting Checked alone does not refresh the search, so the test fires OnClick as a click
    // would.
    bar.MatchCase->OnClick(bar.MatchCase);
    Press(bar, VK_RETURN);
    EXPECT_EQ(CountedStatus(*form), u"0 of 0 \u2014 Not found");
    EXPECT_EQ(view.SelStart(), 32);  // the selection stays
    EXPECT_TRUE(errors.empty());
}

TEST_F(Navigation, AnInvalidExpressionIsShownInTheBarNotInAnErrorBox) {
    auto form = Open(Line("ERRO ", "disk") + "\n");
    TFindBar& bar = form->FindBar();
    bar.Open();
    bar.RegularExpression->SetChecked(true);
    bar.Field->SetText(u"disk(");
    // The expression error goes to the status caption and the field turns kErrorColor; nothing is
    // added to errors.
    EXPECT_EQ(bar.Status->Caption(), u"missing closing parenthesis");
    EXPECT_EQ(bar.Field->Color(), TFindBar::kErrorColor);
    Press(bar, VK_RETURN);
    EXPECT_EQ(form->RichEdit1->SelLength(), 0);
    EXPECT_TRUE(errors.empty());
    bar.Field->SetText(u"disk");
    EXPECT_EQ(bar.Field->Color(), clWindow);
    // Once the expression is valid the colour reverts and the count resumes; the caret is still
    // not on a match, so it reads 0 of 1.
    EXPECT_EQ(CountedStatus(*form), u"0 of 1");
}

TEST_F(Navigation, MatchesAreMarkedOnlyOnTheLinesInSight) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += Line("ERRO ", "disk " + std::to_string(i)) + "\n";
    auto form = Open(text);
    TRichEdit& view = *form->RichEdit1;
    TFindBar& bar = form->FindBar();
    bar.Open();
    bar.Field->SetText(u"disk");
    view.SetTopLine(200);
    std::set<int> asked;
    // Keeps the bar's own handler so the wrapper can call it and check the ranges it fills.
    auto marks = view.OnMarkLine;
    view.OnMarkLine = [&](int line, int from, int to, std::vector<std::pair<int, int>>& ranges) {
        asked.insert(line);
        marks(line, from, to, ranges);
        // Each line has exactly one match, "disk" at column 32 and four long.
        EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{32, 4}}));
    };
    TBitmap shot;
    view.GetImage(shot);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), 200);
    EXPECT_LE(*asked.rbegin(), 200 + view.VisibleLineCount());
    // The mark is painted behind the match, and the text itself is unchanged.
    std::vector<TStyledRun> runs;
    view.LineRuns(200, runs);
    // Marks are painted as a background, so no styled text run takes the mark colour.
    for (const TStyledRun& run : runs) EXPECT_NE(run.Color, view.MarkColor());
}

}  // namespace

namespace {

struct TModalAnswer {
    // Routes every modal form to the answer callback instead of waiting for a user; the destructor
    // removes it so later tests show dialogs normally.
    explicit TModalAnswer(std::function<void(TCustomForm&)> answer) { TCustomForm::SetModalAutomation(std::move(answer)); }
    ~TModalAnswer() { TCustomForm::SetModalAutomation(nullptr); }
};

TEST(GoToLine, OnlyANumberFromOneToTheLineCountIsALine) {
    TOwned<TGoToLineForm> dialog(new TGoToLineForm(nullptr, 250));
    EXPECT_EQ(dialog->Prompt->Caption(), u"Line number (1 - 250):");
    struct Case {
        const char16_t* text;
        std::optional<int> line;
    } cases[] = {{u"1", 1},          {u"250", 250},      {u" 17 ", 17},  {u"0", std::nullopt},
                 {u"251", std::nullopt}, {u"-3", std::nullopt}, {u"", std::nullopt}, {u"1e2", std::nullopt},
                 {u"99999999999", std::nullopt}, {u"\u0661", std::nullopt}};
    for (const Case& c : cases) {
        dialog->Field->SetText(c.text);
        EXPECT_EQ(dialog->Line(), c.line) << StringToUtf8(c.text);
    }
}

TEST_F(Navigation, CtrlGRefusesBadInputInTheDialogThenMovesTheCaretToTheLine) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += Line("INFO ", "line " + std::to_string(i)) + "\n";
    auto form = Open(text);
    std::vector<String> problems;
    TModalAnswer answer([&](TCustomForm& shown) {
        auto& dialog = dynamic_cast<TGoToLineForm&>(shown);
        dialog.Field->SetText(u"301");
        dialog.OkButton->Click();
        problems.push_back(dialog.Problem->Caption());
        // A refused OK leaves ModalResult at mrNone, so the dialog stays open and the callback can
        // try again.
        EXPECT_EQ(dialog.ModalResult(), mrNone);  // still open
        dialog.Field->SetText(u"150");
        dialog.OkButton->Click();
    });
    Press(*form, 'G', TShiftState{ssCtrl});
    EXPECT_EQ(problems, std::vector<String>{u"Enter a whole number from 1 to 300."});
    TRichEdit& view = *form->RichEdit1;
    EXPECT_EQ(view.SelStart(), view.Document().LinePosition(149));
    EXPECT_EQ(view.SelLength(), 0);
    EXPECT_LE(view.TopLine(), 149);
    EXPECT_GT(view.TopLine() + view.VisibleLineCount(), 149);
}

}  // namespace

namespace {

TEST_F(Navigation, ShowInFullLogPutsTheCaretOnTheSameRecordAfterEachFilter) {
    // Records of every level, and a line without one, in a log longer than the view.
    const char* levels[] = {"INFO ", "AVISO", "ERRO ", "INFO ", "DEBUG"};
    std::string text;
    // Levels repeat every five records: INFO at i % 5 of 0 and 3, AVISO at 1, ERRO at 2, and
    // DEBUG, which no filter keeps, at 4.
    for (int i = 0; i < 400; ++i) text += Line(levels[i % 5], "record " + std::to_string(i)) + "\n";
    auto form = Open(text);
    EXPECT_FALSE(form->CanShowInFullLog());
    struct Case {
        TKvToolButton* TForm1::*button;
        int filteredLine;  // the caret's line in the filter's result
        int fileLine;      // that record's line in the file
    } cases[] = {{&TForm1::BtnInformation, 70, 175}, {&TForm1::BtnWarning, 50, 251}, {&TForm1::BtnError, 79, 397}};
    TRichEdit& view = *form->RichEdit1;
    for (const Case& c : cases) {
        (form.get()->*c.button)->Click();
        ASSERT_TRUE(form->CanShowInFullLog());
        view.SetSelStart(view.Document().LinePosition(c.filteredLine) + 3);
        const String record = view.Lines()->Get(c.filteredLine);
        // Ctrl+Enter reloads the whole log and moves the caret to the record it was on in the
        // filtered view.
        Press(*form, VK_RETURN, TShiftState{ssCtrl});
        EXPECT_FALSE(form->CanShowInFullLog());
        ASSERT_EQ(view.Lines()->Count(), 400);
        EXPECT_EQ(view.Document().LineAtPosition(view.SelStart()), c.fileLine);
        EXPECT_EQ(view.Lines()->Get(c.fileLine), record);
        // In the middle of the view, as far as the end of the text allows.
        const int middle = view.TopLine() + view.VisibleLineCount() / 2;
        // Record 397 lies within half a screen of the end, so it takes the else branch and is only
        // required to be visible.
        if (c.fileLine + view.VisibleLineCount() / 2 < 400) EXPECT_EQ(middle, c.fileLine);
        else EXPECT_GT(view.TopLine() + view.VisibleLineCount(), c.fileLine);
        // Every filter is followed by a return to the full log, which recounts all 400 records:
        // 160 are INFO.
        EXPECT_EQ(form->KvStatusPane1->Caption(), u"Info: 160");  // recounted as Refresh does
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace

namespace {

// A client point of the view on the character at Pos.
TPoint PointOf(TRichEdit& view, TTextPosition pos) {
    // Scans every other row and accepts a point only when x + 1 shows the same position as x, so
    // the point lies inside the character rather than on its left edge.
    for (int y = 0; y < view.Height(); y += 2)
        for (int x = 0; x < view.Width(); ++x)
            if (view.PositionAt(x, y) == pos && view.PositionAt(x + 1, y) == pos) return {x + 1, y};
    ADD_FAILURE() << "no point shows position " << pos;
    return {0, 0};
}

void Click(TRichEdit& view, unsigned message, TPoint p) {
    // message is either a plain or a double button-down; a button-up always follows, as a real
    // click would send.
    view.Perform(message, MK_LBUTTON, PointToLParam(p.X, p.Y));
    view.Perform(WM_LBUTTONUP, 0, PointToLParam(p.X, p.Y));
}

TEST_F(Navigation, DoubleClickSelectsAWordAndATripleClickTheLine) {
    std::uint32_t now = 1000;
    // A fake tick source makes the double-click time limit testable: 100 ticks after a double
    // click is within it, 5000 is not.
    SetTickCountSource([&now] { return now; });
    auto form = Open(Line("ERRO ", "disk_full on sda1, retrying") + "\n" + Line("INFO ", "ok") + "\n");
    TRichEdit& view = *form->RichEdit1;
    const TPoint onWord = PointOf(view, 32 + 2);  // inside "disk_full"
    Click(view, WM_LBUTTONDOWN, onWord);
    Click(view, WM_LBUTTONDBLCLK, onWord);
    // The underscore counts as part of the word, so "disk_full" is selected whole.
    EXPECT_EQ(view.SelText(), u"disk_full");
    now += 100;
    Click(view, WM_LBUTTONDOWN, onWord);  // the third click
    // The triple click takes the whole line including its line break.
    EXPECT_EQ(view.SelText(), S(Line("ERRO ", "disk_full on sda1, retrying") + "\n"));
    // A click long after a double click is a click.
    Click(view, WM_LBUTTONDBLCLK, onWord);
    now += 5000;
    Click(view, WM_LBUTTONDOWN, onWord);
    EXPECT_EQ(view.SelLength(), 0);
    // A punctuation mark stands alone.
    Click(view, WM_LBUTTONDBLCLK, PointOf(view, 32 + 17));
    EXPECT_EQ(view.SelText(), u",");
    SetTickCountSource(nullptr);
}

TEST_F(Navigation, TheContextMenuOffersShowInFullLogOnlyAfterAFilter) {
    auto form = Open(Line("INFO ", "a") + "\n" + Line("ERRO ", "b") + "\n" + Line("INFO ", "c") + "\n");
    TRichEdit& view = *form->RichEdit1;
    std::vector<String> captions;
    std::vector<bool> enabled;
    String choose;
    // Records the captions and, on each showing, whether "Show in full log" is enabled, then
    // chooses the item named in choose or cancels the menu.
    TPopupMenu::SetAutomation([&](TPopupMenuDriver& menu) {
        captions = menu.Captions();
        TMenuItem* items = menu.Menu().Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == u"Show in full log") enabled.push_back(items->Items(i)->Enabled());
        if (!choose.empty()) menu.Choose(choose);
        else menu.Cancel();
    });
    auto rightClick = [&view] {
        view.Perform(WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam(20, 10));
        view.Perform(WM_RBUTTONUP, 0, PointToLParam(20, 10));
        // Lets the menu and any command chosen from it run before the checks that follow.
        ProcessPendingEvents();
    };
    rightClick();
    EXPECT_EQ(captions, (std::vector<String>{u"Copy", u"Select All", u"-", u"Find\u2026", u"Go to Line\u2026", u"-",
                                             u"Show in full log", u"-", u"Follow File"}));
    form->BtnError->Click();
    view.SetSelStart(0);
    choose = u"Show in full log";
    rightClick();
    // One entry per right-click: disabled before any filter, enabled after the error filter.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(view.Lines()->Count(), 3);
    EXPECT_EQ(view.Document().LineAtPosition(view.SelStart()), 1);
    choose = u"Find\u2026";
    rightClick();
    EXPECT_TRUE(form->FindBar().Visible());
    TPopupMenu::SetAutomation(nullptr);
}

}  // namespace
