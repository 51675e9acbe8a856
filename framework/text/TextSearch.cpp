#include "TextSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>

struct TSearchPattern::Code {
    pcre2_code* code = nullptr;
    std::optional<TFileLines::TCandidateText> candidates;
    bool jit = false;  // compiled to machine code
};

namespace {

String LibraryMessage(int errorCode) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(errorCode, message, sizeof message) < 0) return u"The search failed.";
    return Utf8ToString(reinterpret_cast<const char*>(message));
}

// A literal as an expression: every ASCII character that is not a letter or
// a digit is escaped, control characters by their code.
std::string EscapedLiteral(const String& text) {
    const std::string utf8 = StringToUtf8(text);
    std::string out;
    out.reserve(utf8.size() * 2);
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x{";
            out += hex[u >> 4];
            out += hex[u & 15];
            out += '}';
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// What every line holding a match of a literal contains: the literal itself
// when case matters; else its longest run of ASCII characters compared in
// either case, leaving out k and s, which match a sign beyond ASCII too
// (KELVIN SIGN, LATIN SMALL LETTER LONG S). None for a literal holding a
// line break, which no line holds.
std::optional<TFileLines::TCandidateText> LiteralCandidates(const std::string& utf8, bool matchCase) {
    if (utf8.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    if (matchCase) return TFileLines::TCandidateText{utf8, false};
    auto foldsOnlyInAscii = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        const auto lower = static_cast<unsigned char>(u | 0x20);
        return u < 0x80 && lower != 'k' && lower != 's';
    };
    std::size_t bestFrom = 0, bestLength = 0;
    for (std::size_t from = 0; from < utf8.size();) {
        std::size_t to = from;
        while (to < utf8.size() && foldsOnlyInAscii(utf8[to])) ++to;
        if (to - from > bestLength) {
            bestFrom = from;
            bestLength = to - from;
        }
        from = to + 1;
    }
    if (bestLength == 0) return std::nullopt;
    std::string needle = utf8.substr(bestFrom, bestLength);
    for (char& c : needle)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    return TFileLines::TCandidateText{std::move(needle), true};
}

// What every line holding a match of an expression contains: the code
// unit that the library knows every match to begin with, as long as case
// matters throughout (no option set inside the expression: one could make
// that unit match in either case, or beyond ASCII).
std::optional<TFileLines::TCandidateText> ExpressionCandidates(const pcre2_code* code, const std::string& expression) {
    if (expression.find("(?") != std::string::npos || expression.find("(*") != std::string::npos) return std::nullopt;
    std::uint32_t type = 0, unit = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type) != 0 || type != 1) return std::nullopt;
    if (pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit) != 0 || unit > 0xFF) return std::nullopt;
    const char byte = static_cast<char>(unit);
    if (byte == '\r' || byte == '\n') return std::nullopt;
    return TFileLines::TCandidateText{std::string(1, byte), false};
}

}  // namespace

std::size_t UnitsInBytes(std::string_view utf8, std::size_t bytes) {
    std::size_t units = 0;
    for (std::size_t k = 0; k < bytes && k < utf8.size(); ++k) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        if (!IsContinuation(c)) units += c >= 0xF0 ? 2 : 1;  // four bytes: a surrogate pair
    }
    return units;
}

std::size_t ByteOfColumn(std::string_view utf8, std::size_t column) {
    std::size_t units = 0;
    std::size_t k = 0;
    while (k < utf8.size() && units < column) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        units += c >= 0xF0 ? 2 : 1;
        ++k;
        while (k < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[k]))) ++k;
    }
    return k;
}

TSearchPattern::TSearchPattern(const String& text, TSearchOptions options) {
    if (text.empty()) return;
    const std::string expression = options.RegularExpression ? StringToUtf8(text) : EscapedLiteral(text);
    std::optional<TFileLines::TCandidateText> candidates;
    if (!options.RegularExpression) candidates = LiteralCandidates(StringToUtf8(text), options.MatchCase);
    // Lines may hold bytes that are not UTF-8 (a lone surrogate kept in
    // generalised form): they never match, and never stop the search.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!options.MatchCase) flags |= PCRE2_CASELESS;
    // A word is a word in any script, not only in ASCII.
    if (options.WholeWord) flags |= PCRE2_UCP;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context) throw std::bad_alloc();
    if (options.WholeWord) pcre2_set_compile_extra_options(context, PCRE2_EXTRA_MATCH_WORD);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), flags,
                                     &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!code) throw ESearchError(LibraryMessage(errorCode));
    // Without machine code (a platform the compiler does not know) the
    // interpreter gives the same matches, more slowly.
    const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    if (options.RegularExpression && options.MatchCase) candidates = ExpressionCandidates(code, expression);
    code_ = new Code{code, std::move(candidates), jit};
}

const TFileLines::TCandidateText* TSearchPattern::Candidates() const {
    return code_ && code_->candidates ? &*code_->candidates : nullptr;
}

TSearchPattern::~TSearchPattern() {
    if (!code_) return;
    pcre2_code_free(code_->code);
    delete code_;
}

struct TLineMatcher::Data {
    pcre2_match_data* match = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    ~Data() {
        pcre2_match_data_free(match);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
    }
};

TLineMatcher::TLineMatcher(const TSearchPattern& pattern) : pattern_(pattern), data_(std::make_unique<Data>()) {
    if (pattern.Empty()) return;
    data_->match = pcre2_match_data_create_from_pattern(pattern.code_->code, nullptr);
    data_->context = pcre2_match_context_create(nullptr);
    // Room for expressions that backtrack much over a long line.
    data_->stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (!data_->match || !data_->context || !data_->stack) throw std::bad_alloc();
    pcre2_jit_stack_assign(data_->context, nullptr, data_->stack);
}

TLineMatcher::~TLineMatcher() = default;

bool TLineMatcher::Next(std::string_view line, std::size_t from, bool notEmptyAtFrom, std::size_t& begin,
                        std::size_t& end) {
    if (pattern_.Empty() || from > line.size()) return false;
    // Machine code is called directly, without the checks that the general
    // entry makes on every call (the pattern's options were checked once).
    const auto match = pattern_.code_->jit ? pcre2_jit_match : pcre2_match;
    const int rc = match(pattern_.code_->code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), from,
                         notEmptyAtFrom ? PCRE2_NOTEMPTY_ATSTART : 0, data_->match, data_->context);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throw ESearchError(LibraryMessage(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_->match);
    begin = ovector[0];
    end = ovector[1];
    // \K in a lookahead can report an end before the start.
    if (end < begin) end = begin;
    return true;
}

std::uint64_t TLineMatcher::Count(std::string_view line) {
    std::uint64_t count = 0;
    std::size_t from = 0;
    bool notEmpty = false;
    std::size_t begin = 0, end = 0;
    while (Next(line, from, notEmpty, begin, end)) {
        ++count;
        // After an empty match the next one may not be empty at the same place.
        notEmpty = end == begin;
        from = end;
        if (from > line.size()) break;
    }
    return count;
}

namespace {

TTextMatch MatchInLine(int line, const TLineText& text, std::size_t begin, std::size_t end, bool wrapped) {
    TTextMatch match;
    match.Line = line;
    match.Wrapped = wrapped;
    if (text.Ascii) {
        match.Column = static_cast<int>(begin);
        match.Length = static_cast<int>(end - begin);
    } else {
        match.Column = static_cast<int>(UnitsInBytes(text.Bytes, begin));
        match.Length = static_cast<int>(UnitsInBytes(text.Bytes.substr(begin), end - begin));
    }
    return match;
}

std::size_t ByteAt(const TLineText& text, int column) {
    const auto units = static_cast<std::size_t>(std::max(column, 0));
    return text.Ascii ? std::min(units, text.Bytes.size()) : ByteOfColumn(text.Bytes, units);
}

// The last match in the line that starts before byte limit (any, for npos).
bool LastMatchBefore(TLineMatcher& matcher, std::string_view line, std::size_t limit, std::size_t& begin,
                     std::size_t& end) {
    bool found = false;
    std::size_t from = 0;
    bool notEmpty = false;
    std::size_t b, e;
    while (matcher.Next(line, from, notEmpty, b, e) && (limit == std::string_view::npos || b < limit)) {
        found = true;
        begin = b;
        end = e;
        notEmpty = e == b;
        from = e;
    }
    return found;
}

}  // namespace

namespace {

// Below this many lines a second thread costs more than it saves.
constexpr int kLinesWorthAThread = 100000;

bool SecondThreadPays(int lines) { return lines >= kLinesWorthAThread && std::thread::hardware_concurrency() >= 2; }

// Lines searched in turn, a chunk at a time: [First, Last).
struct TLineRange {
    int First = 0;
    int Last = 0;
};

// Lines first .. last-1 as chunks, in increasing or decreasing order.
void AppendChunks(std::vector<TLineRange>& chunks, int first, int last, bool decreasing) {
    constexpr int kChunkLines = 65536;
    if (!decreasing) {
        for (int at = first; at < last; at += std::min(kChunkLines, last - at)) chunks.push_back({at, std::min(last, at + kChunkLines)});
        return;
    }
    for (int at = last; at > first; at -= std::min(kChunkLines, at - first)) chunks.push_back({std::max(first, at - kChunkLines), at});
}

// The line holding a match in the first chunk (in order) that holds one:
// its first such line, or its last with takeLast; -1 for none. Big texts
// are scanned on two threads, each taking the next chunk in order, so that
// the chunks before the first one with a match are always scanned whole.
int FirstChunkMatch(const TSearchPattern& pattern, const TLineStore& store, const std::vector<TLineRange>& chunks,
                    bool takeLast) {
    const int count = static_cast<int>(chunks.size());
    std::atomic<int> nextChunk{0};
    std::atomic<int> firstFound{count};  // the lowest chunk known to hold a match
    std::vector<int> lineFound(chunks.size(), -1);
    std::atomic<bool> unreadable{false};
    auto scan = [&] {
        TLineMatcher matcher(pattern);
        TFileLines::TScanWindow window;
        std::size_t begin, end;
        for (int chunk = nextChunk++; chunk < firstFound.load(); chunk = nextChunk++) {
            int& found = lineFound[static_cast<std::size_t>(chunk)];
            store.ScanLines(chunks[static_cast<std::size_t>(chunk)].First, chunks[static_cast<std::size_t>(chunk)].Last,
                            window, pattern.Candidates(), [&](int line, const TLineText& text) {
                                // A match found in an earlier chunk makes the rest of this one moot.
                                if (firstFound.load(std::memory_order_relaxed) < chunk) return true;
                                if (!matcher.Next(text.Bytes, 0, false, begin, end)) return false;
                                found = line;
                                return !takeLast;
                            });
            if (window.SawUnreadable()) unreadable = true;
            if (found < 0) continue;
            int known = firstFound.load();
            while (chunk < known && !firstFound.compare_exchange_weak(known, chunk)) {
            }
            return;
        }
    };
    int lines = 0;
    for (const TLineRange& chunk : chunks) lines += chunk.Last - chunk.First;
    if (!SecondThreadPays(lines)) {
        scan();
    } else {
        std::exception_ptr helperError;
        std::thread helper([&] {
            try {
                scan();
            } catch (...) {
                helperError = std::current_exception();
                firstFound = -1;  // stops the other thread at its next chunk
            }
        });
        try {
            scan();
        } catch (...) {
            firstFound = -1;
            helper.join();
            throw;
        }
        helper.join();
        if (helperError) std::rethrow_exception(helperError);
    }
    // Read through private windows: the file is told here, on the thread
    // that owns the lines.
    if (unreadable && store.File()) store.File()->NoteChanged();
    const int chunk = firstFound.load();
    return chunk < count ? lineFound[static_cast<std::size_t>(chunk)] : -1;
}

}  // namespace

TTextMatch FindForward(const TSearchPattern& pattern, const TLineStore& store, int line, int column,
                       bool allowEmptyAtStart) {
    const int count = store.Count();
    if (pattern.Empty() || count == 0) return {};
    line = std::clamp(line, 0, count - 1);
    TLineMatcher matcher(pattern);
    std::string buffer;
    std::size_t begin = 0, end = 0;
    TLineText text = store.LineUtf8(line, buffer);
    const std::size_t from = ByteAt(text, column);
    if (matcher.Next(text.Bytes, from, !allowEmptyAtStart, begin, end)) return MatchInLine(line, text, begin, end, false);
    // Every other line once, then the start of the first line up to the column.
    std::vector<TLineRange> chunks;
    AppendChunks(chunks, line + 1, count, false);
    AppendChunks(chunks, 0, line, false);
    if (const int found = FirstChunkMatch(pattern, store, chunks, false); found >= 0) {
        text = store.LineUtf8(found, buffer);
        matcher.Next(text.Bytes, 0, false, begin, end);
        return MatchInLine(found, text, begin, end, found < line);
    }
    text = store.LineUtf8(line, buffer);
    if (matcher.Next(text.Bytes, 0, false, begin, end) && begin < from) return MatchInLine(line, text, begin, end, true);
    return {};
}

TTextMatch FindBackward(const TSearchPattern& pattern, const TLineStore& store, int line, int column) {
    const int count = store.Count();
    if (pattern.Empty() || count == 0) return {};
    line = std::clamp(line, 0, count - 1);
    TLineMatcher matcher(pattern);
    std::string buffer;
    std::size_t begin = 0, end = 0;
    TLineText text = store.LineUtf8(line, buffer);
    const std::size_t limit = ByteAt(text, column);
    if (LastMatchBefore(matcher, text.Bytes, limit, begin, end)) return MatchInLine(line, text, begin, end, false);
    // Every other line once, going up, then the rest of the first line.
    std::vector<TLineRange> chunks;
    AppendChunks(chunks, 0, line, true);
    AppendChunks(chunks, line + 1, count, true);
    if (const int found = FirstChunkMatch(pattern, store, chunks, true); found >= 0) {
        text = store.LineUtf8(found, buffer);
        LastMatchBefore(matcher, text.Bytes, std::string_view::npos, begin, end);
        return MatchInLine(found, text, begin, end, found > line);
    }
    text = store.LineUtf8(line, buffer);
    if (LastMatchBefore(matcher, text.Bytes, std::string_view::npos, begin, end) && begin >= limit)
        return MatchInLine(line, text, begin, end, true);
    return {};
}

namespace {

// Counts the blocks first .. last-1 into their places in perBlock; true when
// some lines no longer read as loaded.
bool CountBlocks(const TSearchPattern& pattern, const TLineStore& store, std::size_t first, std::size_t last,
                 std::vector<std::uint64_t>& perBlock, const std::atomic<bool>* cancel) {
    // Blocks walked at once, between looks at Cancel; a line counted looks
    // too, so that the one who cancels (typing in the find bar) waits
    // little, whether many lines are counted or few.
    constexpr std::size_t kBlocksPerStep = 16;
    TLineMatcher matcher(pattern);
    TFileLines::TScanWindow window;
    auto countLine = [&](int line, const TLineText& text) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return true;
        perBlock[static_cast<std::size_t>(line / TMatchCount::kBlockLines)] += matcher.Count(text.Bytes);
        return false;
    };
    for (std::size_t block = first; block < last; block += kBlocksPerStep) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        const std::size_t stepEnd = std::min(last, block + kBlocksPerStep);
        store.ScanLines(static_cast<int>(block) * TMatchCount::kBlockLines,
                        static_cast<int>(std::min<std::size_t>(stepEnd * TMatchCount::kBlockLines, static_cast<std::size_t>(store.Count()))),
                        window, pattern.Candidates(), countLine);
    }
    return window.SawUnreadable();
}

}  // namespace

TMatchCount CountMatchesByBlock(const TSearchPattern& pattern, const TLineStore& store,
                                const std::atomic<bool>* cancel) {
    TMatchCount result;
    const int count = store.Count();
    if (pattern.Empty() || count == 0) return result;
    const auto blocks = static_cast<std::size_t>((count + TMatchCount::kBlockLines - 1) / TMatchCount::kBlockLines);
    result.PerBlock.assign(blocks, 0);
    if (!SecondThreadPays(count)) {
        result.Unreadable = CountBlocks(pattern, store, 0, blocks, result.PerBlock, cancel);
    } else {
        const std::size_t half = blocks / 2;
        std::exception_ptr helperError;
        bool helperUnreadable = false;
        std::thread helper([&] {
            try {
                helperUnreadable = CountBlocks(pattern, store, half, blocks, result.PerBlock, cancel);
            } catch (...) {
                helperError = std::current_exception();
            }
        });
        try {
            result.Unreadable = CountBlocks(pattern, store, 0, half, result.PerBlock, cancel);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (helperError) std::rethrow_exception(helperError);
        result.Unreadable |= helperUnreadable;
    }
    for (const std::uint64_t matches : result.PerBlock) result.Total += matches;
    return result;
}

std::uint64_t CountMatches(const TSearchPattern& pattern, const TLineStore& store, const std::atomic<bool>* cancel) {
    return CountMatchesByBlock(pattern, store, cancel).Total;
}

std::uint64_t MatchesBefore(const TSearchPattern& pattern, const TLineStore& store, const TMatchCount& count, int line,
                            int column) {
    if (pattern.Empty() || line < 0) return 0;
    const auto block = static_cast<std::size_t>(line / TMatchCount::kBlockLines);
    std::uint64_t before = 0;
    for (std::size_t b = 0; b < block && b < count.PerBlock.size(); ++b) before += count.PerBlock[b];
    TLineMatcher matcher(pattern);
    std::string buffer;
    for (int i = static_cast<int>(block) * TMatchCount::kBlockLines; i < line && i < store.Count(); ++i)
        before += matcher.Count(store.LineUtf8(i, buffer).Bytes);
    if (line >= store.Count()) return before;
    const TLineText text = store.LineUtf8(line, buffer);
    const std::size_t limit = ByteAt(text, column);
    std::size_t from = 0, begin, end;
    bool notEmpty = false;
    while (matcher.Next(text.Bytes, from, notEmpty, begin, end) && begin < limit) {
        ++before;
        notEmpty = end == begin;
        from = end;
    }
    return before;
}
