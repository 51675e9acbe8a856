// The view's document: positions, selection, character formats as runs,
// and the update bracket that the control paints by.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "RichText.h"
#include "SysUtils.h"
#include "TempDir.h"

namespace {

// Finds the run of the given line that covers the column and resolves its format index through the
// document. A column with no run records a non-fatal failure and returns the default format, so
// the caller's comparison still runs.
TCharFormat FormatOfColumn(const TRichTextDocument& doc, int line, int column) {
    std::vector<TRichTextDocument::TLineRun> runs;
    doc.LineRuns(line, runs);
    for (const auto& run : runs)
        if (column >= run.Start && column < run.Start + run.Length) return doc.Format(run.Format);
    ADD_FAILURE() << "column " << column << " of line " << line << " has no run";
    return {};
}

// Clears first, so the given lines replace the document's text rather than being appended to it.
void SetLines(TRichTextDocument& doc, std::initializer_list<const char16_t*> lines) {
    doc.Lines().Clear();
    for (const char16_t* line : lines) doc.Lines().Add(line);
}

TEST(RichTextPositions, EachLineCountsItsCharactersAndOneBreak) {
    TRichTextDocument doc;
    // Positions count UTF-16 code units, and the last string's character outside the BMP takes two
    // of them. Each line also adds one position for its break: 1+1, 2+1, 0+1 and 3+1 give starts
    // 0, 2, 5 and 6 and a total of 10.
    SetLines(doc, {u"a", u"bc", u"", u"d\U0001F600"});
    EXPECT_EQ(doc.LinePosition(0), 0);
    EXPECT_EQ(doc.LinePosition(1), 2);
    EXPECT_EQ(doc.LinePosition(2), 5);
    EXPECT_EQ(doc.LinePosition(3), 6);
    EXPECT_EQ(doc.TextLength(), 10);
    const struct {
        TTextPosition pos;
        int line;
    } lines[] = {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {6, 3}, {9, 3}, {10, 4}, {99, 4}};
    for (const auto& c : lines) EXPECT_EQ(doc.LineAtPosition(c.pos), c.line) << c.pos;

    // The second line, of two characters, is the selection from 2 of length 2.
    doc.SetSelStart(2);
    doc.SetSelLength(2);
    EXPECT_EQ(doc.SelText(), u"bc");
}

TEST(RichTextPositions, PositionsHoldAcrossManyLines) {
    // Past the sampled blocks of the position index, with lines of varied
    // lengths, and after edits in the middle.
    TRichTextDocument doc;
    // The start of every line is computed independently of the document, to compare against
    // LinePosition.
    std::vector<TTextPosition> expected;
    TTextPosition pos = 0;
    for (int i = 0; i < 300; ++i) {
        expected.push_back(pos);
        // Line lengths cycle through 0 to 12.
        const String line(static_cast<std::size_t>(i % 13), u'x');
        doc.Lines().Add(line);
        pos += static_cast<TTextPosition>(line.size()) + 1;
    }
    for (int i = 0; i < 300; i += 37) EXPECT_EQ(doc.LinePosition(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(doc.LineAtPosition(expected[200] + 3), 200 + (200 % 13 < 3 ? 1 : 0));
    doc.Lines().Delete(10);  // line 10 held 10 characters
    EXPECT_EQ(doc.LinePosition(250), expected[251] - 11);
    doc.Lines().Insert(5, u"abc");
    EXPECT_EQ(doc.LinePosition(251), expected[251] - 11 + 4);
}

TEST(RichTextSelection, StartIsClampedToTheEndOfTheText) {
    TRichTextDocument doc;
    SetLines(doc, {u"ab", u"c"});
    doc.SetSelStart(1000);
    EXPECT_EQ(doc.SelStart(), doc.TextLength());
    EXPECT_EQ(doc.SelLength(), 0);
    doc.SetSelStart(-3);
    EXPECT_EQ(doc.SelStart(), 0);
    // The text "ab", "c" spans 5 positions with breaks. A length of 100 from position 4 is clamped
    // to 1, so the selection ends exactly at the end of the text.
    doc.SetSelStart(4);
    doc.SetSelLength(100);
    EXPECT_EQ(doc.SelStart() + doc.SelLength(), doc.TextLength());
}

TEST(RichTextSelection, LengthWriteScrollsToTheCaret) {
    TRichTextDocument doc;
    SetLines(doc, {u"ab", u"cd"});
    int scrolls = 0;
    doc.OnScrollToCaret = [&] { ++scrolls; };
    doc.SetSelStart(3);
    EXPECT_EQ(scrolls, 0);  // writing the start alone does not scroll
    doc.SetSelStart(0);
    doc.SetSelLength(0);
    // The length write scrolls once even when the length is zero and the selection is unchanged.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(doc.CaretPosition(), 0);
    EXPECT_EQ(doc.SelLength(), 0);
}

TEST(RichTextSelection, EndBeforeStartSelectsNothing) {
    TRichTextDocument doc;
    SetLines(doc, {u"abcdef", u"ghi"});
    doc.SetSelStart(4);
    doc.SetSelLength(-3);
    EXPECT_EQ(doc.SelStart(), 4);
    EXPECT_EQ(doc.SelLength(), 0);
    EXPECT_EQ(doc.SelText(), u"");
    doc.SelAttributes().SetStyle({fsBold});
    for (int column = 0; column < 6; ++column) EXPECT_EQ(FormatOfColumn(doc, 0, column), TCharFormat{});
}

TEST(RichTextSelection, SelectAllCopiesEveryLineWithItsBreak) {
    TRichTextDocument doc;
    SetLines(doc, {u"one", u"", u"thr\u00EAe"});
    doc.SelectAll();
    // The last line's break is part of SelectAll and reads as "\n". The 3+1+0+1+5+1 characters
    // give 11 positions.
    EXPECT_EQ(doc.SelText(), u"one\n\nthr\u00EAe\n");
    doc.SetSelStart(2);
    doc.SetSelLength(5);
    EXPECT_EQ(doc.SelText(), u"e\n\nth");
}

// Copy takes the selection as UTF-8 straight from the lines (read from the
// file here): the same text as SelText, whole lines or cut anywhere.
TEST(RichTextSelection, TheSelectionAsUtf8IsTheSelectedText) {
    TTempDir dir("lumivar-richtext");
    // The file uses CRLF breaks, has a final line without a break, and contains multi-byte UTF-8
    // characters. These cases exercise the direct byte copy.
    const auto file = dir.Write("sel.log", "one\r\n\r\nthr\xC3\xAA" "e \xF0\x9F\x98\x80 x\r\nlast");
    TRichTextDocument doc;
    doc.Lines().LoadFromFile(FileNameFromBytes(file.string()));
    // The cases cover the whole text, cuts inside lines and across breaks, an empty selection, and
    // a start past the end that is clamped.
    const std::pair<TTextPosition, TTextPosition> selections[] = {
        {0, 1000}, {2, 5}, {5, 4}, {7, 6}, {9, 8}, {0, 3}, {4, 1}, {3, 0}, {1000, 5},
    };
    for (const auto& [start, length] : selections) {
        doc.SetSelStart(start);
        doc.SetSelLength(length);
        // The existing prefix checks that the call appends to the string instead of replacing it.
        std::string utf8 = "kept";
        doc.AppendSelTextUtf8(utf8);
        EXPECT_EQ(utf8, "kept" + StringToUtf8(doc.SelText())) << start << ", " << length;
    }
}

TEST(RichTextFormats, ColourAndStyleApplyToTheSelection) {
    TRichTextDocument doc;
    SetLines(doc, {u"0123456789"});
    doc.SetSelStart(2);
    doc.SetSelLength(3);
    doc.SelAttributes().SetColor(clHighlight);  // a system colour is stored as its RGB value now
    doc.SetSelStart(4);
    doc.SetSelLength(4);
    doc.SelAttributes().SetStyle({fsBold, fsUnderline});
    doc.SelAttributes().SetStyle({fsItalic});  // exactly the set given: bold and underline go
    // Only the converted RGB value can appear in the stored formats. The assertion ensures the
    // expected value is not itself a system colour.
    const TColor highlight = ColorToRGB(clHighlight);
    ASSERT_FALSE(IsSystemColor(highlight));
    const struct {
        int column;
        TCharFormat format;
    } expected[] = {
        {1, {clDefault, {}}},         {2, {highlight, {}}},         {4, {highlight, {fsItalic}}},
        {5, {clDefault, {fsItalic}}}, {7, {clDefault, {fsItalic}}}, {8, {clDefault, {}}},
    };
    for (const auto& e : expected) EXPECT_EQ(FormatOfColumn(doc, 0, e.column), e.format) << e.column;
    // Writing the start alone leaves an empty selection at 4. SelAttributes then reports the
    // format of that position.
    doc.SetSelStart(4);
    EXPECT_EQ(doc.SelAttributes().Color(), highlight);
    EXPECT_EQ(doc.SelAttributes().Style(), TFontStyles{fsItalic});
}

TEST(RichTextFormats, ClippedRunsDoNotBleedIntoTheNextLine) {
    // The colouring pass, clipped to each line: a short line keeps only the
    // part of its level run that lies inside it and gets no message run.
    TRichTextDocument doc;
    // The first and third lines are 36 and 34 characters long. In each, columns 24 to 30 take the
    // colour and column 31 to the line's end takes bold.
    SetLines(doc, {u"2026-12-10 14:27:40.123 [ERRO ] boom", u"short line", u"2026-12-10 14:27:40.123 [INFO ] ok"});
    // One update bracket encloses the whole pass.
    doc.Lines().BeginUpdate();
    for (int i = 0; i < doc.Lines().Count(); ++i) {
        const TTextPosition start = doc.LinePosition(i);
        const int length = doc.Lines().Length(i);
        doc.SetSelStart(start + std::min(24, length));
        // For the 10-character line, the start is clamped to the line's end and the length is
        // max(0, 10-24) = 0, so nothing is coloured.
        doc.SetSelLength(std::max(0, std::min(31, length) - 24));
        doc.SelAttributes().SetColor(i == 0 ? clRed : clBlue);
        doc.SetSelStart(start + std::min(31, length));
        // On the 36-character line this bolds the 5 columns from 31. On the short line it gives
        // 10-31 = -21, a negative length that selects nothing.
        doc.SetSelLength(length - 31);
        doc.SelAttributes().SetStyle({fsBold});
    }
    doc.Lines().EndUpdate();
    std::vector<TRichTextDocument::TLineRun> runs;
    doc.LineRuns(1, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(doc.Format(runs[0].Format), TCharFormat{});
    // The run covers only the line's 10 characters; its break is not part of it.
    EXPECT_EQ(runs[0].Length, 10);
    EXPECT_EQ(FormatOfColumn(doc, 0, 23), TCharFormat{});
    EXPECT_EQ(FormatOfColumn(doc, 0, 24), (TCharFormat{clRed, {}}));
    EXPECT_EQ(FormatOfColumn(doc, 0, 31), (TCharFormat{clDefault, {fsBold}}));
    EXPECT_EQ(FormatOfColumn(doc, 2, 0), TCharFormat{});
    EXPECT_EQ(FormatOfColumn(doc, 2, 30), (TCharFormat{clBlue, {}}));
    EXPECT_EQ(FormatOfColumn(doc, 2, 33), (TCharFormat{clDefault, {fsBold}}));
}

TEST(RichTextFormats, LoadAndClearStartAfreshInTheDefaultFormat) {
    TRichTextDocument doc;
    SetLines(doc, {u"abc", u"def"});
    doc.SelectAll();
    doc.SelAttributes().SetColor(clRed);
    doc.Lines().Clear();
    doc.Lines().Add(u"new");
    EXPECT_EQ(FormatOfColumn(doc, 0, 1), TCharFormat{});
    // Clearing the lines also drops every format boundary, not just the text.
    EXPECT_EQ(doc.Runs().BoundaryCount(), 0u);

    doc.SelectAll();
    doc.SelAttributes().SetStyle({fsBold});
    // The file uses LF breaks. Loading must reset both the bold formats and the selection.
    const std::string path = testing::TempDir() + "lumivar-richtext-load.txt";
    { FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("x\ny\n", f); std::fclose(f); }
    doc.Lines().LoadFromFile(Utf8ToString(path));
    std::remove(path.c_str());
    EXPECT_EQ(FormatOfColumn(doc, 1, 0), TCharFormat{});
    EXPECT_EQ(doc.SelStart(), 0);
    EXPECT_EQ(doc.SelLength(), 0);
}

TEST(RichTextFormats, TextAddedAtTheEndTakesTheFormatThere) {
    TRichTextDocument doc;
    SetLines(doc, {u"abc"});
    doc.SelectAll();
    doc.SelAttributes().SetColor(clRed);
    // SelectAll made the run red through the final break only. The position past the end is still
    // default, and the added line takes that format.
    doc.Lines().Add(u"next");
    EXPECT_EQ(FormatOfColumn(doc, 0, 2), (TCharFormat{clRed, {}}));
    EXPECT_EQ(FormatOfColumn(doc, 1, 0), TCharFormat{});
}

TEST(RichTextFormats, EditsInTheMiddleMoveTheRunsOfLaterLines) {
    TRichTextDocument doc;
    SetLines(doc, {u"aaa", u"bbb", u"ccc"});
    doc.SetSelStart(doc.LinePosition(2) + 1);
    doc.SetSelLength(1);
    doc.SelAttributes().SetColor(clRed);
    doc.Lines().Insert(1, u"new line");
    EXPECT_EQ(FormatOfColumn(doc, 3, 1), (TCharFormat{clRed, {}}));
    EXPECT_EQ(FormatOfColumn(doc, 3, 0), TCharFormat{});
    doc.Lines().Delete(0);
    EXPECT_EQ(FormatOfColumn(doc, 2, 1), (TCharFormat{clRed, {}}));
    // Replacing "bbb" with "b" shortens the text by 2. The run of the following line moves back
    // with it, so only its column 1 remains red.
    doc.Lines().Put(1, u"b");
    EXPECT_EQ(FormatOfColumn(doc, 2, 1), (TCharFormat{clRed, {}}));
    EXPECT_EQ(FormatOfColumn(doc, 2, 2), TCharFormat{});
}

TEST(RichTextUpdate, OutermostEndUpdateRepaintsAndScrollsOnce) {
    TRichTextDocument doc;
    int repaints = 0, scrolls = 0, changes = 0;
    doc.OnRepaint = [&] { ++repaints; };
    doc.OnScrollToCaret = [&] { ++scrolls; };
    doc.OnChange = [&] { ++changes; };
    doc.Lines().BeginUpdate();
    doc.Lines().BeginUpdate();
    doc.Lines().Add(u"line");
    doc.SetSelStart(0);
    doc.SetSelLength(2);
    doc.SetSelLength(0);
    // Only the inner bracket closes here, so nothing is notified yet.
    doc.Lines().EndUpdate();
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(changes, 0);
    doc.Lines().EndUpdate();
    // Two length writes inside the bracket still produce one repaint and one scroll when the
    // outermost EndUpdate runs.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(scrolls, 1);
    doc.Lines().Add(u"outside");
    // By this point OnChange has been counted once, and the Add was made outside any bracket.
    EXPECT_EQ(changes, 1);
}

TEST(RichTextLines, AddBreaksTextAtItsLineBreaks) {
    TRichTextDocument doc;
    // Add splits at "\r\n", "\r" and "\n". A trailing break, as in "d\n", leaves an empty line
    // after it, and an empty string adds one empty line.
    doc.Lines().Add(u"a\r\nb\rc");
    doc.Lines().Add(u"d\n");
    doc.Lines().Add(u"");
    std::vector<String> lines;
    for (int i = 0; i < doc.Lines().Count(); ++i) lines.push_back(doc.Lines()[i]);
    EXPECT_EQ(lines, (std::vector<String>{u"a", u"b", u"c", u"d", u"", u""}));
    // The six lines hold four characters and six breaks, which makes 10 positions.
    EXPECT_EQ(doc.TextLength(), 10);
}

TEST(FormatRuns, AdjoiningEqualRunsMerge) {
    TFormatChange red;
    red.Kind = TFormatChange::SetColor;
    red.Color = clRed;
    TFormatChange bold;
    bold.Kind = TFormatChange::SetStyle;
    bold.Style = {fsBold};
    TFormatChange plain;
    // A SetStyle change with an empty style set clears all styles.
    plain.Kind = TFormatChange::SetStyle;
    const struct {
        const char* name;
        std::vector<std::tuple<std::uint64_t, std::uint64_t, TFormatChange>> changes;
        std::size_t boundaries;
    } cases[] = {
        {"red then red right after", {{10, 20, red}, {20, 30, red}}, 2},
        {"red, bold after it, then plain again", {{10, 20, red}, {20, 30, bold}, {20, 30, plain}}, 2},
        {"red twice over the same place", {{10, 20, red}, {10, 20, red}}, 2},
        {"red, then red before it in the middle", {{10, 20, red}, {5, 10, red}}, 2},
        {"bold then plain over it", {{10, 20, bold}, {0, 40, plain}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatRuns runs;
        for (const auto& [from, to, change] : c.changes) runs.Apply(from, to, change);
        EXPECT_EQ(runs.BoundaryCount(), c.boundaries);
    }
}

// Runs against a plain per-position model: random changes, in order and in
// the middle, and text edits; every position must carry the model's format.
TEST(FormatRuns, MatchAPerPositionModel) {
    // A fixed seed keeps the sequence of random changes reproducible.
    std::mt19937 random(20261210);
    TFormatRuns runs;
    std::vector<TCharFormat> model(3000);
    TCharFormat beyond;  // the format of every position past the model's end
    const TColor colours[] = {clRed, clBlue, clOlive, clBlack};
    // Walks the runs over the model's 3000 positions. They must be contiguous from 0, neighbours
    // must differ, and every position must resolve to the model's format.
    auto check = [&](int step) {
        std::vector<TFormatRun> found;
        runs.RunsIn(0, model.size(), found);
        std::uint64_t pos = 0;
        for (const TFormatRun& run : found) {
            ASSERT_EQ(run.Start, pos) << "step " << step;
            // Kept as runs: neighbours always differ.
            if (&run != &found.front()) {
                ASSERT_NE(run.Format, (&run - 1)->Format) << "step " << step << " at " << pos;
            }
            for (std::uint64_t p = run.Start; p < run.Start + run.Length; ++p)
                ASSERT_EQ(runs.Format(run.Format), model[p]) << "step " << step << " position " << p;
            pos += run.Length;
        }
        ASSERT_EQ(pos, model.size());
    };
    // This is where the next in-order change starts.
    std::uint64_t appendAt = 0;
    for (int step = 0; step < 4000; ++step) {
        TFormatChange change;
        if (random() % 2) {
            change.Kind = TFormatChange::SetColor;
            change.Color = colours[random() % 4];
        } else {
            change.Kind = TFormatChange::SetStyle;
            // The four style bits give 16 possible style sets.
            change.Style = TFontStyles::FromBits(random() % 16);
        }
        const int kind = static_cast<int>(random() % 10);
        std::uint64_t from, to;
        // The guard keeps these ranges inside the model: from is at most appendAt+2, to at most
        // from+30, and appendAt+40 stays below 3000.
        if (kind < 6 && appendAt + 40 < 3000) {
            // the colouring pass: increasing positions, often adjoining
            from = appendAt + random() % 3;
            to = from + 1 + random() % 30;
            // The start either moves to the end of this range or stays put, so later changes
            // either adjoin this one or overlap it.
            appendAt = random() % 2 ? to : from;
        } else if (kind < 9) {
            from = random() % 3000;
            // A change anywhere, clamped to the model's end.
            to = std::min<std::uint64_t>(3000, from + 1 + random() % 400);
        } else {
            // a text edit: replace a few positions by a few others
            const std::uint64_t at = random() % 2980;
            const std::uint64_t removed = random() % 5, inserted = random() % 5;
            runs.Splice(at, removed, inserted);
            // Inserted positions take the format of the position just after the removed ones. That
            // format is read before the erase shifts the model.
            const TCharFormat follows = model[at + removed];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(at + removed));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), inserted, follows);
            // A net removal is padded back to 3000 positions with the format past the end, so
            // check always covers the same range.
            if (model.size() < 3000) model.resize(3000, beyond);
            if (step % 50 == 0) check(step);
            continue;
        }
        runs.Apply(from, to, change);
        for (std::uint64_t p = from; p < to; ++p) model[p] = change.ApplyTo(model[p]);
        if (step % 50 == 0) check(step);
        // Every 500 steps both sides are reset to the default, and the next in-order pass starts
        // again from 0.
        if (step % 500 == 0) {
            appendAt = 0;
            runs.Clear();
            model.assign(3000, TCharFormat{});
            beyond = TCharFormat{};
        }
    }
    check(-1);
}

// The runs of a later part of the text, built apart (on another thread) and
// taken over, match those applied in order: with the same formats met in the
// same order, in another order, and with more formats than one byte numbers.
TEST(FormatRuns, RunsBuiltApartAndTakenOverMatchThoseAppliedInOrder) {
    struct Line {
        std::uint64_t pos;
        int length;
        TColor colour;
    };
    const struct {
        const char* name;
        int colours;
        int laterFirstColour;  // the colour the later part meets first
    } cases[] = {{"same order", 4, 0}, {"another order", 4, 3}, {"wide format indexes", 300, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(20261211);
        std::vector<Line> lines;
        std::uint64_t pos = 0;
        for (int i = 0; i < 4000; ++i) {
            const int length = static_cast<int>(random() % 70);
            const int colour = i == 2000 ? c.laterFirstColour : i < 2 ? 0 : static_cast<int>(random() % c.colours);
            lines.push_back({pos, length, static_cast<TColor>(0x010203 * (colour + 1))});
            pos += static_cast<std::uint64_t>(length) + 1;
        }
        const TFormatChange bold{TFormatChange::SetStyle, clDefault, TFontStyles{fsBold}};
        // Positions are taken relative to offset. The colour spans at most 7 columns from 24, so
        // lines of 24 or fewer characters get an empty range. Bold runs from column 31 through the
        // line's break.
        auto colourLines = [&](TFormatRuns& runs, std::size_t from, std::size_t to, std::uint64_t offset) {
            for (std::size_t i = from; i < to; ++i) {
                const Line& line = lines[i];
                const std::uint64_t at = line.pos - offset;
                runs.Apply(at + 24, at + 24 + static_cast<std::uint64_t>(std::clamp(line.length - 24, 0, 7)),
                           TFormatChange{TFormatChange::SetColor, line.colour, {}});
                if (line.length > 30) runs.Apply(at + 31, at + static_cast<std::uint64_t>(line.length) + 1, bold);
            }
        };
        TFormatRuns inOrder;
        colourLines(inOrder, 0, lines.size(), 0);
        TFormatRuns first, later;
        colourLines(first, 0, 2000, 0);
        // The later part is built as if its first line started at 0.
        colourLines(later, 2000, lines.size(), lines[2000].pos);
        ASSERT_TRUE(first.AppendRuns(later, lines[2000].pos));
        EXPECT_EQ(later.BoundaryCount(), 0u);

        std::vector<TFormatRun> expected, found;
        inOrder.RunsIn(0, pos, expected);
        first.RunsIn(0, pos, found);
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            ASSERT_EQ(found[k].Start, expected[k].Start) << k;
            ASSERT_EQ(found[k].Length, expected[k].Length) << k;
            // Format indexes can differ between the containers, because formats were met in
            // another order. Each index is therefore resolved through its own container.
            ASSERT_EQ(first.Format(found[k].Format), inOrder.Format(expected[k].Format)) << k;
        }
        // Runs applied after the takeover continue as in order.
        first.Apply(pos + 5, pos + 9, bold);
        inOrder.Apply(pos + 5, pos + 9, bold);
        EXPECT_EQ(first.BoundaryCount(), inOrder.BoundaryCount());
    }
}

TEST(FormatRuns, RunsThatCannotFollowAreNotTakenOver) {
    const TFormatChange red{TFormatChange::SetColor, clRed, {}};
    TFormatRuns later;
    // The later part's boundaries are at 4 and 8, which is 104 and 108 at an offset of 100.
    later.Apply(4, 8, red);
    // A format other than the default in force where the later part starts.
    TFormatRuns open;
    // Red is still in force at position 100, where the later part would start.
    open.Apply(0, 1000, red);
    EXPECT_FALSE(open.AppendRuns(later, 100));
    // A boundary at or beyond the later part's first one.
    TFormatRuns beyond;
    beyond.Apply(100, 110, red);
    EXPECT_FALSE(beyond.AppendRuns(later, 100));
    // After a refused takeover, both containers keep their boundaries unchanged.
    EXPECT_EQ(beyond.BoundaryCount(), 2u);
    EXPECT_EQ(later.BoundaryCount(), 2u);
    // At an offset of 110, the later boundaries fall at 114 and 118, after the last existing one
    // at 110, so the takeover is accepted and 116 is red.
    EXPECT_TRUE(beyond.AppendRuns(later, 110));
    EXPECT_EQ(beyond.Format(beyond.FormatAt(116)).Color, clRed);
}

}  // namespace
