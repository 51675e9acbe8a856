#include "TextSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

TLineStore StoreOf(const std::vector<std::u16string>& lines) {
    TLineStore store;
    for (const auto& line : lines) store.Add(line);
    return store;
}

TTextMatch Forward(const TLineStore& store, const String& text, TSearchOptions options, int line = 0, int column = 0) {
    TSearchPattern pattern(text, options);
    return FindForward(pattern, store, line, column);
}

}  // namespace

TEST(TextSearch, OptionsDecideWhatMatches) {
    const TLineStore store = StoreOf({u"an error in Errors", u"ERROR: a.b failed", u"errorless", u"x 2026-12-11 y"});
    struct Case {
        const char16_t* text;
        TSearchOptions options;
        int line, column, length;
    } cases[] = {
        {u"ERROR", {}, 0, 3, 5},                          // case ignored by default
        {u"ERROR", {true, false, false}, 1, 0, 5},        // match case
        {u"errors", {false, false, true}, 0, 12, 6},      // a whole word, in any case
        {u"errorl", {false, false, true}, -1, 0, 0},      // a piece of a word is no whole word
        {u"a.b", {}, 1, 7, 3},                            // a literal dot
        {u"a.b", {false, true, false}, 1, 7, 3},          // any character
        {u"\\d{4}-\\d\\d", {false, true, false}, 3, 2, 7},
        {u"(?i)FAILED$", {true, true, false}, 1, 11, 6},  // the expression's own flags
        {u"", {}, -1, 0, 0},                              // nothing to find
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        const TTextMatch match = Forward(store, c.text, c.options);
        EXPECT_EQ(match.Line, c.line);
        if (c.line < 0) continue;
        EXPECT_EQ(match.Column, c.column);
        EXPECT_EQ(match.Length, c.length);
        EXPECT_FALSE(match.Wrapped);
    }
}

TEST(TextSearch, WholeWordMatchesOnlyWholeWords) {
    const TLineStore store = StoreOf({u"errorless error_x errors", u"the error."});
    const TTextMatch match = Forward(store, u"error", {false, false, true});
    EXPECT_EQ(match.Line, 1);
    EXPECT_EQ(match.Column, 4);
}

TEST(TextSearch, FindingPastTheLastMatchWrapsToTheFirst) {
    const TLineStore store = StoreOf({u"x WARN a", u"nothing", u"WARN at the end WARN"});
    TSearchPattern pattern(u"WARN", {});
    TTextMatch match = FindForward(pattern, store, 2, 17);  // after the last match
    EXPECT_TRUE(match.Wrapped);
    EXPECT_EQ(match.Line, 0);
    EXPECT_EQ(match.Column, 2);

    match = FindForward(pattern, store, 2, 5);
    EXPECT_FALSE(match.Wrapped);
    EXPECT_EQ(match.Column, 16);

    match = FindBackward(pattern, store, 0, 2);  // before the first match
    EXPECT_TRUE(match.Wrapped);
    EXPECT_EQ(match.Line, 2);
    EXPECT_EQ(match.Column, 16);

    match = FindBackward(pattern, store, 2, 16);
    EXPECT_FALSE(match.Wrapped);
    EXPECT_EQ(match.Line, 2);
    EXPECT_EQ(match.Column, 0);

    // The only match, found again from its own end after going all the way round.
    const TLineStore one = StoreOf({u"a", u"b WARN c"});
    match = FindForward(pattern, one, 1, 6);
    EXPECT_TRUE(match.Wrapped);
    EXPECT_EQ(match.Line, 1);
    EXPECT_EQ(match.Column, 2);
}

TEST(TextSearch, AnInvalidExpressionRaisesTheLibrarysMessage) {
    try {
        TSearchPattern pattern(u"ERRO(R", {false, true, false});
        FAIL() << "no error";
    } catch (const ESearchError& e) {
        EXPECT_NE(StringToUtf8(e.Message()).find("missing closing parenthesis"), std::string::npos)
            << StringToUtf8(e.Message());
    }
    // The same text as a literal is fine.
    const TLineStore store = StoreOf({u"x ERRO(R"});
    EXPECT_EQ(Forward(store, u"ERRO(R", {}).Column, 2);
}

TEST(TextSearch, PositionsAreInUtf16UnitsAfterNonAsciiText) {
    // Two-byte, three-byte and four-byte (a surrogate pair) characters before the match.
    const std::u16string line = u"d\u00e9j\u00e0 \u20ac \U0001F600 ERROR \u00fcber ERROR";
    const TLineStore store = StoreOf({line});
    TSearchPattern pattern(u"error", {});
    TTextMatch match = FindForward(pattern, store, 0, 0);
    EXPECT_EQ(match.Column, static_cast<int>(line.find(u"ERROR")));
    EXPECT_EQ(match.Length, 5);
    match = FindForward(pattern, store, 0, match.Column + match.Length);
    EXPECT_EQ(match.Column, static_cast<int>(line.rfind(u"ERROR")));
    // A match of non-ASCII text has its length in units too.
    match = Forward(store, u"\U0001F600 e", {});
    EXPECT_EQ(match.Column, static_cast<int>(line.find(u"\U0001F600")));
    EXPECT_EQ(match.Length, 4);
    match = Forward(store, u"\u00dcBER", {});  // case folded beyond ASCII
    EXPECT_EQ(match.Column, static_cast<int>(line.find(u"\u00fcber")));
    EXPECT_EQ(CountMatches(pattern, store), 2u);
}

TEST(TextSearch, FindsAMatchDeepInAVeryLongLine) {
    std::u16string line(100000, u'x');
    line.replace(99990, 4, u"ERRO");
    line[10] = u'\u00e9';  // not ASCII, so the columns are counted
    const TLineStore store = StoreOf({u"short", line});
    const TTextMatch match = Forward(store, u"^.{25}|ERRO", {true, true, false}, 1, 30);
    EXPECT_EQ(match.Line, 1);
    EXPECT_EQ(match.Column, 99990);
    EXPECT_EQ(match.Length, 4);
}

TEST(TextSearch, CountsNonOverlappingMatchesLineByLine) {
    const TLineStore store = StoreOf({u"aaaa", u"", u"baa", u"a"});
    struct Case {
        const char16_t* text;
        bool regex;
        std::uint64_t count;
    } cases[] = {
        {u"aa", false, 3},   // two in "aaaa" (not three), one in "baa"
        {u"a", false, 7},
        {u"a$", true, 3},    // each line ends on its own: no match spans a break
        // "aaaa" and the empty end; the empty line; before "b", "aa", the end; "a" and the end
        {u"a*", true, 8},
        {u"zzz", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.text));
        TSearchPattern pattern(c.text, {false, c.regex, false});
        EXPECT_EQ(CountMatches(pattern, store), c.count);
    }
}

TEST(TextSearch, CountsAFileBackedStoreOnTwoThreadsAsOneWould) {
    // Enough lines for the count to split them between two threads.
    std::string text;
    std::uint64_t expected = 0;
    for (int i = 0; i < 150000; ++i) {
        const bool error = i % 7 == 0;
        const bool two = i % 91 == 0;
        text += "2026-12-11 10:00:00.000 ";
        text += error ? "ERROR" : "INFO ";
        text += " record " + std::to_string(i) + (two ? " ERROR again" : "") + "\n";
        expected += (error ? 1 : 0) + (two ? 1 : 0);
    }
    TTempDir dir("lumivar-search");
    TLineStore store;
    store.LoadFromFile(S((dir.Write("big.log", text)).string()));
    ASSERT_NE(store.File(), nullptr);
    TSearchPattern literal(u"error", {true, false, false});
    EXPECT_EQ(CountMatches(literal, store), 0u);
    TSearchPattern caseless(u"error", {});
    EXPECT_EQ(CountMatches(caseless, store), expected);
    TSearchPattern levelField(u"^.{24}ERRO", {true, true, false});
    std::uint64_t levels = 0;
    for (int i = 0; i < 150000; ++i) levels += i % 7 == 0;
    EXPECT_EQ(CountMatches(levelField, store), levels);

    // The number of a match among all: blocks before its own, then lines.
    const TMatchCount byBlock = CountMatchesByBlock(caseless, store);
    std::uint64_t before = 0;
    for (int i = 0; i < 100003; ++i) before += (i % 7 == 0) + (i % 91 == 0);
    EXPECT_EQ(MatchesBefore(caseless, store, byBlock, 100003, 0), before);
    EXPECT_EQ(MatchesBefore(caseless, store, byBlock, 100002, 40), before);  // after the line's one match
    EXPECT_EQ(MatchesBefore(caseless, store, byBlock, 100002, 24), before - 1);  // at it

    // Finding over so many lines goes on two threads too, and still finds the nearest.
    TSearchPattern record(u"record (5|140000|140001)$", {true, true, false});
    TTextMatch match = FindForward(record, store, 100, 0);
    EXPECT_EQ(match.Line, 140000);
    EXPECT_FALSE(match.Wrapped);
    match = FindForward(record, store, 140001, 40);
    EXPECT_EQ(match.Line, 5);
    EXPECT_TRUE(match.Wrapped);
    match = FindBackward(record, store, 100, 0);
    EXPECT_EQ(match.Line, 5);
    match = FindBackward(record, store, 4, 0);
    EXPECT_EQ(match.Line, 140001);
    EXPECT_TRUE(match.Wrapped);

    std::atomic<bool> cancel{true};
    EXPECT_LT(CountMatches(caseless, store, &cancel), expected);
}

namespace {

// A log of many lines with the cases that trip a walk over many lines at
// once: non-ASCII text before a match, characters that match a letter
// beyond ASCII when case is ignored, empty lines, CR LF, a 100,000-character
// line and one longer than the window a walk reads at once, all in the
// given encoding. Enough lines for two threads.
enum class TFixtureEncoding { Utf8, MarkedUtf8WithStrayBytes, Windows1252, Utf16LE, Utf16BE };

std::u16string FixtureLine(int i, TFixtureEncoding encoding) {
    const bool unicode = encoding != TFixtureEncoding::Windows1252;
    if (i == 5000) return std::u16string(99990, u'x') + u"zz ERRO y";
    if (i == 60000) return u"d\u00e9j\u00e0 " + std::u16string(1200000, u'y') + u" ERRO zz";
    if (i % 19 == 0) return u"";
    std::u16string line = u"2026-12-11 10:00:00.000 ";
    line += i % 7 == 0 ? u"[ERRO ]" : u"[INFO ]";
    line += u" record " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    if (i % 11 == 0) line += unicode ? u" d\u00e9j\u00e0 \u20ac \U0001F600 Erro \u00e9t\u00e9" : u" d\u00e9j\u00e0 \u20ac Erro \u00e9t\u00e9";
    if (i % 13 == 0) line += i % 2 ? u" a word." : u" swords wordy";
    if (i % 17 == 0 && unicode) line += u" \u212Aelvin \u017Ftatus STRASSE stra\u00dfe";
    if (i % 23 == 0) line += u" erro erroerro";
    return line;
}

std::string Encoded(const std::u16string& text, TFixtureEncoding encoding) {
    std::string bytes;
    switch (encoding) {
        case TFixtureEncoding::Utf8:
        case TFixtureEncoding::MarkedUtf8WithStrayBytes:
            return StringToUtf8(text);
        case TFixtureEncoding::Windows1252:
            for (const char16_t c : text) bytes += c == u'\u20ac' ? '\x80' : static_cast<char>(c);
            return bytes;
        case TFixtureEncoding::Utf16LE:
        case TFixtureEncoding::Utf16BE:
            for (const char16_t c : text) {
                const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
                bytes += encoding == TFixtureEncoding::Utf16LE ? std::string{low, high} : std::string{high, low};
            }
            return bytes;
    }
    return bytes;
}

std::string FixtureFile(int lines, TFixtureEncoding encoding) {
    if (encoding == TFixtureEncoding::MarkedUtf8WithStrayBytes) {
        // A byte that begins no UTF-8 character, in some lines: read as U+FFFD.
        std::string bytes = "\xEF\xBB\xBF";
        for (int i = 0; i < lines; ++i)
            bytes += StringToUtf8(FixtureLine(i, encoding)) + (i % 29 == 0 ? "\xE9" : "") + (i % 3 == 0 ? "\r\n" : "\n");
        return bytes;
    }
    std::u16string text;
    if (encoding == TFixtureEncoding::Utf16LE || encoding == TFixtureEncoding::Utf16BE) text += u'\uFEFF';
    for (int i = 0; i < lines; ++i) text += FixtureLine(i, encoding) + (i % 3 == 0 ? u"\r\n" : u"\n");
    return Encoded(text, encoding);
}

// Overwrites bytes of a file in place, as another program might.
void Scribble(const std::filesystem::path& path, std::uint64_t at, std::size_t length) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(std::string(length, '#').data(), static_cast<std::streamsize>(length));
}

// The searches by the rules, one line at a time through the store's own
// reading of each line.
struct TReference {
    std::vector<std::uint64_t> perLine;  // matches in each line

    TReference(const TSearchPattern& pattern, const TLineStore& store) {
        TLineMatcher matcher(pattern);
        std::string buffer;
        for (int i = 0; i < store.Count(); ++i) perLine.push_back(matcher.Count(store.LineUtf8(i, buffer).Bytes));
    }
    std::vector<std::uint64_t> PerBlock() const {
        std::vector<std::uint64_t> blocks((perLine.size() + TMatchCount::kBlockLines - 1) / TMatchCount::kBlockLines);
        for (std::size_t i = 0; i < perLine.size(); ++i) blocks[i / TMatchCount::kBlockLines] += perLine[i];
        return blocks;
    }
    // The line that searching forward (backward) from the start of line
    // `from` lands on, -1 for none.
    int Forward(int from) const {
        const int count = static_cast<int>(perLine.size());
        for (int step = 0; step < count; ++step)
            if (perLine[static_cast<std::size_t>((from + step) % count)]) return (from + step) % count;
        return -1;
    }
    int Backward(int from) const {
        const int count = static_cast<int>(perLine.size());
        for (int step = 1; step <= count; ++step)
            if (perLine[static_cast<std::size_t>(((from - step) % count + count) % count)]) return ((from - step) % count + count) % count;
        return -1;
    }
};

// The column and length of the first (last) match in a line, by the rules.
std::pair<int, int> MatchInLineByRules(const TSearchPattern& pattern, const TLineStore& store, int line, bool last) {
    TLineMatcher matcher(pattern);
    std::string buffer;
    const TLineText text = store.LineUtf8(line, buffer);
    std::size_t from = 0, begin = 0, end = 0, b, e;
    bool notEmpty = false;
    while (matcher.Next(text.Bytes, from, notEmpty, b, e)) {
        begin = b;
        end = e;
        if (!last) break;
        notEmpty = e == b;
        from = e;
    }
    return {static_cast<int>(UnitsInBytes(text.Bytes, begin)),
            static_cast<int>(UnitsInBytes(text.Bytes.substr(begin), end - begin))};
}

void ExpectSearchesAsByTheRules(const TLineStore& store) {
    struct Query {
        const char16_t* text;
        TSearchOptions options;
    } queries[] = {
        {u"ERRO ", {true, false, false}},
        {u"erro ", {}},
        {u"KELVIN", {}},                      // also the KELVIN SIGN
        {u"Status", {}},                      // also the long s
        {u"stra\u00dfe", {}},                 // only the ASCII part tells lines apart
        {u"\u00e9t\u00e9", {true, false, false}},  // other bytes in the file than in the text
        {u"word", {false, false, true}},
        {u"zz", {true, false, false}},
        {u"Y", {}},                           // one character, in either case
        {u"[", {true, false, false}},
        {u"\uFFFD", {true, false, false}},    // text that no longer reads as loaded
        {u"^.{25}ERRO ", {true, true, false}},
        {u"z{2} ERRO|\u00e9t\u00e9", {true, true, false}},  // no one byte that every match begins with
        {u"zz\\b", {true, true, false}},
        {u"\u00e9t\u00e9\\b", {true, true, false}},  // a first byte that is not ASCII
        {u"(?i)ERRO", {true, true, false}},     // case ignored inside the expression
        {u"\u00e9\\w+", {false, true, false}},
    };
    const int count = store.Count();
    for (const Query& query : queries) {
        SCOPED_TRACE(StringToUtf8(query.text));
        const TSearchPattern pattern(query.text, query.options);
        const TReference reference(pattern, store);
        const TMatchCount counted = CountMatchesByBlock(pattern, store);
        EXPECT_EQ(counted.PerBlock, reference.PerBlock());
        for (const int from : {0, 5001, 59999, count - 1}) {
            SCOPED_TRACE(from);
            const TTextMatch forward = FindForward(pattern, store, from, 0);
            const int forwardLine = reference.Forward(from);
            ASSERT_EQ(forward.Line, forwardLine);
            if (forwardLine < 0) continue;
            EXPECT_EQ(forward.Wrapped, forwardLine < from);
            EXPECT_EQ(std::make_pair(forward.Column, forward.Length), MatchInLineByRules(pattern, store, forwardLine, false));
            const TTextMatch backward = FindBackward(pattern, store, from, 0);
            const int backwardLine = reference.Backward(from);
            ASSERT_EQ(backward.Line, backwardLine);
            EXPECT_EQ(backward.Wrapped, backwardLine >= from);
            EXPECT_EQ(std::make_pair(backward.Column, backward.Length), MatchInLineByRules(pattern, store, backwardLine, true));
        }
    }
}

}  // namespace

TEST(TextSearch, FindsAndCountsOverManyLinesAsLineByLineInEveryEncoding) {
    constexpr int kLines = 120000;
    TTempDir dir("lumivar-search");
    const std::pair<const char*, TFixtureEncoding> encodings[] = {
        {"UTF-8", TFixtureEncoding::Utf8},
        {"UTF-8 with a mark and stray bytes", TFixtureEncoding::MarkedUtf8WithStrayBytes},
        {"Windows-1252", TFixtureEncoding::Windows1252},
        {"UTF-16LE", TFixtureEncoding::Utf16LE},
        {"UTF-16BE", TFixtureEncoding::Utf16BE},
    };
    for (const auto& [name, encoding] : encodings) {
        SCOPED_TRACE(name);
        TLineStore store;
        store.LoadFromFile(S(dir.Write("fixture.log", FixtureFile(kLines, encoding)).string()));
        ASSERT_NE(store.File(), nullptr);
        ASSERT_EQ(store.Count(), kLines);
        ExpectSearchesAsByTheRules(store);
    }
}

TEST(TextSearch, FindsAndCountsAFileChangedOnDiskAsLineByLine) {
    // Blocks in the middle of a window changed in place, and the end cut
    // off: their lines are unavailable text, found as such.
    constexpr int kLines = 120000;
    TTempDir dir("lumivar-search");
    const std::string text = FixtureFile(kLines, TFixtureEncoding::Utf8);
    const std::filesystem::path path = dir.Write("changing.log", text);
    TLineStore store;
    store.LoadFromFile(S(path.string()));
    Scribble(path, 3 * 1024 * 1024 + 100, 10);
    Scribble(path, 4 * 1024 * 1024 + 64 * 1024 - 5, 10);  // across two blocks
    std::filesystem::resize_file(path, text.size() - 200000);
    ExpectSearchesAsByTheRules(store);
    EXPECT_TRUE(store.FileChanged());
}

// Counting may run on another thread: it only says that it met lines that
// no longer read as loaded. Finding runs on the thread that owns the lines
// and tells the user, once.
TEST(TextSearch, ACountThatMeetsChangedLinesSaysSoAndAFindTellsTheUser) {
    constexpr int kLines = 120000;
    TTempDir dir("lumivar-search");
    const std::filesystem::path path = dir.Write("changing.log", FixtureFile(kLines, TFixtureEncoding::Utf8));
    TLineStore store;
    store.LoadFromFile(S(path.string()));
    std::vector<String> told;
    const TFileChangedHandler previous = SetFileChangedHandler([&](const String& name) { told.push_back(name); });
    const TSearchPattern pattern(u"ERRO", {});
    EXPECT_FALSE(CountMatchesByBlock(pattern, store).Unreadable);
    Scribble(path, 3 * 1024 * 1024 + 100, 10);
    EXPECT_TRUE(CountMatchesByBlock(pattern, store).Unreadable);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(store.FileChanged());
    EXPECT_FALSE(FindForward(TSearchPattern(u"in no line at all", {}), store, 0, 0).Found());
    EXPECT_EQ(told, std::vector<String>{S(path.string())});
    EXPECT_TRUE(store.FileChanged());
    SetFileChangedHandler(previous);
}

TEST(TextSearch, FindsAndCountsAFilteredViewAsLineByLine) {
    // Lines shared with the file's own store in runs, and lines in memory
    // between them, as a filter and editing leave them.
    constexpr int kLines = 120000;
    TTempDir dir("lumivar-search");
    TLineStore file;
    file.LoadFromFile(S(dir.Write("fixture.log", FixtureFile(kLines, TFixtureEncoding::Utf8)).string()));
    TLineStore view;
    for (int i = 0; i < kLines; ++i) {
        if (i % 5 == 1) continue;
        view.AddFrom(file, i);
        if (i % 1001 == 0) view.Add(u"kept in memory: ERRO zz \u00e9t\u00e9 \u212Aelvin word");
    }
    ExpectSearchesAsByTheRules(view);
}

TEST(TextSearch, CandidateTextIsFoundWhereverItStands) {
    // At every place in a haystack longer than a few vector widths, its
    // ends included, against a plain search; folded letters in either case.
    struct Case {
        const char* needle;
        bool foldCase;
        const char* planted;
    } cases[] = {
        {"e", false, "e"}, {"e", true, "E"}, {"[", true, "["}, {"ab", false, "ab"}, {"erro ", true, "eRrO "},
        {"erro ", false, "erro "}, {"x.y-z", true, "X.y-Z"}, {"\xC3\xA9t", false, "\xC3\xA9t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        const TFileLines::TCandidateText candidate{c.needle, c.foldCase};
        const std::string planted = c.planted;
        for (std::size_t size = planted.size(); size < 70; size += 13) {
            for (std::size_t at = 0; at + planted.size() <= size; ++at) {
                std::string haystack(size, 'q');
                haystack.replace(at, planted.size(), planted);
                const char* found = candidate.Find(haystack.data(), haystack.data() + haystack.size());
                ASSERT_NE(found, nullptr) << "size " << size << " at " << at;
                EXPECT_EQ(static_cast<std::size_t>(found - haystack.data()), at);
                // Cut one byte short of the whole needle: nothing.
                EXPECT_EQ(candidate.Find(haystack.data(), haystack.data() + at + planted.size() - 1), nullptr);
                EXPECT_EQ(candidate.Find(haystack.data() + at + 1, haystack.data() + haystack.size()), nullptr);
            }
        }
        // A near miss differs in its last byte only, or by more than case.
        std::string nearMiss(40, 'q');
        nearMiss.replace(20, planted.size(), planted);
        nearMiss[20 + planted.size() - 1] ^= 0x01;
        EXPECT_EQ(candidate.Find(nearMiss.data(), nearMiss.data() + nearMiss.size()), nullptr);
    }
}
