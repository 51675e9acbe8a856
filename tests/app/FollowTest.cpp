// Follow mode with a real file that the test writes: whole lines join the
// view as they are written, coloured and counted as a load would; a partial
// line waits for its break; a file that is truncated or rotated is loaded
// again; a filter keeps only its level; nothing changes while the mode is off.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "Forms.h"
#include "Menus.h"
#include "Platform.h"
#include "SysUtils.h"
#include "TempDir.h"
#include "Unit1.h"
#include "WindowTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One record in the log format the tests use: a fixed timestamp, the level in brackets and the
// message, ended by a lone LF.
std::string Line(const std::string& level, const std::string& message) {
    return "2026-12-10 08:00:00.000 [" + level + "] " + message + "\n";
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the function returns and each call is a separate write that the follower can see.
void Append(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::app | std::ios::binary) << bytes;
}

// Lets notifications already written reach the window.
void Settle() { WaitUntil([] { return false; }, 150ms); }

// Each test has its own temporary directory holding one app.log, which a window opens and, in
// follow mode, watches.
class Follow : public TWindowTest {
protected:
    // The base teardown runs first, so any error it records is still checked here, and the test
    // fails if one was recorded.
    void TearDown() override {
        TWindowTest::TearDown();
        EXPECT_TRUE(errors.empty());
    }
    // Writing replaces app.log with the text, so a second Open in the same test reloads the file
    // as it now stands, for comparison.
    TOwned<TForm1> Open(const std::string& text) {
        return TWindowTest::Open(FileNameFromBytes(dir.Write("app.log", text).string()));
    }
    fs::path File() const { return dir / "app.log"; }
    // Splits at LF into lines without breaks ("a\nb\n" gives {"a", "b"}); a CR before the LF stays
    // in the line. The text must end with LF.
    static std::vector<String> Expected(const std::string& text) {
        std::vector<String> out;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            out.push_back(S(text.substr(at, end - at)));
            at = end + 1;
        }
        return out;
    }
    // The formats of every line as runs, to compare with a fresh load.
    static std::vector<std::vector<TStyledRun>> Formats(TForm1& f) {
        std::vector<std::vector<TStyledRun>> out;
        for (int i = 0; i < f.RichEdit1->Lines()->Count(); ++i) {
            out.emplace_back();
            f.RichEdit1->LineRuns(i, out.back());
        }
        return out;
    }
    // Only start, length, colour and style are compared, run by run; lists that differ in size are
    // different.
    static bool SameFormats(const std::vector<std::vector<TStyledRun>>& a, const std::vector<std::vector<TStyledRun>>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].size() != b[i].size()) return false;
            for (std::size_t k = 0; k < a[i].size(); ++k)
                if (a[i][k].Start != b[i][k].Start || a[i][k].Length != b[i][k].Length || a[i][k].Color != b[i][k].Color ||
                    a[i][k].Style != b[i][k].Style)
                    return false;
        }
        return true;
    }

    // The prefix names the directory; it and app.log are removed with the fixture.
    TTempDir dir{"lumivar-follow"};
};

// The appended line would show if follow mode were on; the panes must not move either.
TEST_F(Follow, IsOffAtStartAndNothingChangesWhileOff) {
    const std::string text = Line("INFO ", "one") + Line("ERRO ", "two");
    auto form = Open(text);
    EXPECT_FALSE(form->Following());
    const std::vector<String> panes = Panes(*form);
    Append(File(), Line("AVISO", "three"));
    Settle();
    EXPECT_EQ(ViewLines(*form), Expected(text));
    EXPECT_EQ(Panes(*form), panes);

    // Toggled on and off again: later lines wait for Refresh as before.
    form->ToggleFollow();
    // Turning the mode on reads what was appended while it was off, so "three" joins, but "four",
    // written after it was turned off, does not.
    form->ToggleFollow();
    EXPECT_FALSE(form->Following());
    Append(File(), Line("INFO ", "four"));
    Settle();
    EXPECT_EQ(ViewLines(*form), Expected(text + Line("AVISO", "three")));
}

// Plain F toggles the mode; Ctrl+F must leave it as it is.
TEST_F(Follow, TheKeyFInTheViewTogglesIt) {
    auto form = Open(Line("INFO ", "one"));
    SimulateKey(form->RichEdit1, 'F');
    EXPECT_TRUE(form->Following());
    SimulateKey(form->RichEdit1, 'F', TShiftState{ssCtrl});
    EXPECT_TRUE(form->Following());
    SimulateKey(form->RichEdit1, 'F');
    EXPECT_FALSE(form->Following());
}

TEST_F(Follow, TheContextMenuItemFollowFileTogglesItAndIsCheckedWhileOn) {
    auto form = Open(Line("INFO ", "one"));
    TRichEdit& view = *form->RichEdit1;
    std::vector<bool> checked;
    // Each time the menu opens, the hook records whether the item is checked and then chooses it.
    // Two right-clicks therefore record the state before the first toggle (off) and before the
    // second (on).
    TPopupMenu::SetAutomation([&](TPopupMenuDriver& menu) {
        TMenuItem* items = menu.Menu().Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == u"Follow File") checked.push_back(items->Items(i)->Checked());
        menu.Choose(u"Follow File");
    });
    auto rightClick = [&view] {
        view.Perform(WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam(20, 10));
        view.Perform(WM_RBUTTONUP, 0, PointToLParam(20, 10));
        ProcessPendingEvents();
    };
    rightClick();
    EXPECT_TRUE(form->Following());
    rightClick();
    EXPECT_FALSE(form->Following());
    EXPECT_EQ(checked, (std::vector<bool>{false, true}));
    // The hook is cleared so that later menus open normally.
    TPopupMenu::SetAutomation(nullptr);
}

TEST_F(Follow, LinesAppendedInPiecesJoinColouredAndCountedAsALoadWould) {
    std::string text = Line("INFO ", "one") + Line("ERRO ", "two");
    auto form = Open(text);
    form->ToggleFollow();
    // The first piece holds two lines in one write; "short" has no level. Panes: Info counts one
    // and four (2), Warn counts three (1), Error counts two and five (2). DEBUG and short count
    // nowhere.
    const std::string pieces[] = {Line("AVISO", "three") + Line("INFO ", "four"), Line("ERRO ", "five"), "short\n",
                                  Line("DEBUG", "six")};
    for (const std::string& piece : pieces) {
        Append(File(), piece);
        text += piece;
        ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(text); })) << piece;
    }
    EXPECT_EQ(Panes(*form), (std::vector<String>{u"Info: 2", u"Warn: 1", u"Error: 2"}));
    // A fresh load of the same bytes is the reference for colours and counts.
    auto loaded = Open(text);
    EXPECT_TRUE(SameFormats(Formats(*form), Formats(*loaded)));
    EXPECT_EQ(Panes(*form), Panes(*loaded));
}

// A log long enough to be coloured on two threads, whose later half meets
// its levels in another order than the first half, comes out as the same
// lines joined through follow mode, which colours them one after another.
TEST_F(Follow, ALogColouredOnTwoThreadsMatchesTheSameLinesColouredInOrder) {
    // Six kinds of line, including one without a level, one with "[AVISO" but no closing bracket,
    // and a CRLF line with non-ASCII bytes.
    const std::string kinds[] = {Line("INFO ", "a message of some words"), Line("ERRO ", "x"), "tiny\n",
                                 std::string(24, '.') + "[AVISO\n", Line("DEBUG", "other"),
                                 "2026-12-10 08:00:00.000 [AVISO] cora\xC3\xA7\xC3\xA3o\r\n"};
    std::string start, firstHalf, secondHalf;
    for (int i = 0; i < 12; ++i) start += kinds[i % 6];
    for (int i = 12; i < 40000; ++i) firstHalf += kinds[i % 6];
    // The second half starts three kinds later, so each level first appears in a different order
    // than in the first half.
    for (int i = 0; i < 40000; ++i) secondHalf += kinds[(i + 3) % 6];
    auto followed = Open(start);
    followed->ToggleFollow();
    Append(File(), firstHalf);
    // 12 starting lines plus 39988 give 40000; the second append brings 80000.
    ASSERT_TRUE(WaitUntil([&] { return followed->RichEdit1->Lines()->Count() == 40000; }));
    Append(File(), secondHalf);
    ASSERT_TRUE(WaitUntil([&] { return followed->RichEdit1->Lines()->Count() == 80000; }));
    followed->ToggleFollow();
    auto loaded = Open(start + firstHalf + secondHalf);
    EXPECT_TRUE(SameFormats(Formats(*followed), Formats(*loaded)));
    EXPECT_EQ(Panes(*followed), Panes(*loaded));
    // Over 80000 lines, kinds 0 to 3 of the first half appear 6667 times and kinds 4 and 5 6666
    // times. In the second half, kinds 3, 4, 5 and 0 appear 6667 times and kinds 1 and 2 6666
    // times. Info is 6667+6667=13334 and Error is 6667+6666=13333. Warn adds the bracket-only kind
    // (13334) and the CRLF kind (13333), giving 26667.
    EXPECT_EQ(Panes(*loaded), (std::vector<String>{u"Info: 13334", u"Warn: 26667", u"Error: 13333"}));
}

TEST_F(Follow, APartialLineJoinsOnlyWhenItsBreakArrives) {
    const std::string text = Line("INFO ", "one");
    auto form = Open(text);
    form->ToggleFollow();
    const std::string line = Line("ERRO ", "written in two parts");
    // The first 30 bytes stop inside the level bracket, with no break, so the view must not change
    // yet.
    Append(File(), line.substr(0, 30));
    Settle();
    EXPECT_EQ(ViewLines(*form), Expected(text));
    Append(File(), line.substr(30));
    ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(text + line); }));
    EXPECT_EQ(Panes(*form), (std::vector<String>{u"Info: 1", u"Warn: 0", u"Error: 1"}));
}

TEST_F(Follow, ATruncatedOrRotatedFileIsLoadedAgainWithANotice) {
    // Two ways a log is rotated: rewritten in place, or moved aside and replaced by a new file. In
    // both, the new content is a single line, far shorter than the 50 old ones.
    struct Rotation {
        const char* name;
        void (*apply)(const fs::path& file, const std::string& text);
    };
    const Rotation rotations[] = {
        {"copy and truncate",
         [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc | std::ios::binary) << text; }},
        {"rename and create",
         [](const fs::path& file, const std::string& text) {
             fs::rename(file, file.string() + ".1");
             std::ofstream(file, std::ios::binary) << text;
         }},
    };
    for (const Rotation& rotation : rotations) {
        SCOPED_TRACE(rotation.name);
        std::string old;
        for (int i = 0; i < 50; ++i) old += Line("INFO ", "old record " + std::to_string(i));
        auto form = Open(old);
        form->ToggleFollow();
        const std::string fresh = Line("ERRO ", "after rotation");
        rotation.apply(File(), fresh);
        // The view must hold only the new content, not old lines plus new.
        ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(fresh); }));
        EXPECT_EQ(Panes(*form), (std::vector<String>{u"Info: 0", u"Warn: 0", u"Error: 1"}));
        // The status bar hint must carry the notice; on failure the hint is printed.
        EXPECT_NE(form->KvStatusBar1->Hint().find(u"truncated or replaced"), String::npos) << StringToUtf8(form->KvStatusBar1->Hint());
        // It goes on following the new file.
        Append(File(), Line("AVISO", "next"));
        ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(fresh + Line("AVISO", "next")); }));
        // After "copy and truncate" no .1 file exists, so the error from remove is ignored.
        std::error_code ignored;
        fs::remove(File().string() + ".1", ignored);
    }
}

TEST_F(Follow, UnderAFilterOnlyThatLevelJoinsAndThePanesCountEveryLine) {
    const std::string text = Line("INFO ", "one") + Line("ERRO ", "two");
    auto form = Open(text);
    // The error filter is applied before following starts.
    form->BtnErrorClick(nullptr);
    form->ToggleFollow();
    Append(File(), Line("INFO ", "three") + Line("ERRO ", "four") + Line("AVISO", "five"));
    // The INFO line never reaches the filtered view, so the Info pane is the only sign that the
    // append arrived.
    ASSERT_TRUE(WaitUntil([&] { return Panes(*form)[0] == u"Info: 2"; }));
    EXPECT_EQ(ViewLines(*form), Expected(Line("ERRO ", "two") + Line("ERRO ", "four")));
    EXPECT_EQ(Panes(*form), (std::vector<String>{u"Info: 2", u"Warn: 1", u"Error: 2"}));
}

TEST_F(Follow, AFilterThatMatchedNothingStillFollows) {
    auto form = Open(Line("INFO ", "one"));
    form->BtnErrorClick(nullptr);
    // The filter leaves the view empty, which must not stop lines from joining.
    ASSERT_EQ(form->RichEdit1->Lines()->Count(), 0);
    form->ToggleFollow();
    Append(File(), Line("ERRO ", "two"));
    ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(Line("ERRO ", "two")); }));
}

TEST_F(Follow, TheViewStaysAtTheEndOrWhereTheUserScrolled) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += Line("INFO ", "record " + std::to_string(i));
    for (const bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd);
        auto form = Open(text);
        TRichEdit& view = *form->RichEdit1;
        ASSERT_LT(view.VisibleLineCount(), 200);
        // A top line of 200 places the view at its end; 10 is a place the user scrolled to.
        view.SetTopLine(atEnd ? 200 : 10);
        const int caret = static_cast<int>(view.SelStart());
        form->ToggleFollow();
        Append(File(), Line("ERRO ", "new 1") + Line("ERRO ", "new 2"));
        ASSERT_TRUE(WaitUntil([&] { return view.Lines()->Count() == 202; }));
        // At the end, the view scrolls so the last of the 202 lines stays visible. Elsewhere the
        // top line stays at 10, and the caret never moves.
        EXPECT_EQ(view.TopLine(), atEnd ? 202 - view.VisibleLineCount() : 10);
        EXPECT_EQ(view.SelStart(), caret);
    }
}

TEST_F(Follow, ACountOfMatchesIsStoppedBeforeTheIndexGrowsAndTakenAgain) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        auto form = Open(Line("ERRO ", "record one"));
        // The same check runs with the view filtered to errors, where the appended line also
        // shows.
        if (filtered) form->BtnErrorClick(nullptr);
        TViewSearch& search = form->Search();
        search.SetQuery(u"record", TSearchOptions{});
        search.WaitForCount();
        ASSERT_EQ(search.Count(), std::optional<std::uint64_t>(1));
        form->ToggleFollow();
        Append(File(), Line("ERRO ", "record two"));
        ASSERT_TRUE(WaitUntil([&] { return form->RichEdit1->Lines()->Count() == 2; }));
        // After the lines grow the count is only taken again on ResumeCount, and the new count
        // must include the appended match.
        search.ResumeCount();
        search.WaitForCount();
        EXPECT_EQ(search.Count(), std::optional<std::uint64_t>(2));
    }
}

TEST_F(Follow, AnEmptyFileThatGetsLinesIsFollowed) {
    // Opening writes an empty app.log, so following starts from zero lines.
    auto form = Open("");
    form->ToggleFollow();
    Append(File(), Line("AVISO", "first"));
    ASSERT_TRUE(WaitUntil([&] { return ViewLines(*form) == Expected(Line("AVISO", "first")); }));
    // The second pane is Warn; AVISO counts there.
    EXPECT_EQ(Panes(*form)[1], u"Warn: 1");
    // Loaded again quietly: the hint still names the file, with no notice.
    EXPECT_EQ(form->KvStatusBar1->Hint().find(u"truncated or replaced"), String::npos)
        << StringToUtf8(form->KvStatusBar1->Hint());
}

}  // namespace
