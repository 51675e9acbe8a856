/*
 * The view's search keeps one compiled pattern, finds matches forward or backward from the
 * selection, and counts all matches on one worker thread. The worker reads the document's store
 * and hands over its count, error and unread-lines flag under mutex_. The main thread reads them
 * through Count, Error and CurrentNumber under the same lock. A change of query or of the view's
 * text first calls StopCount, which joins the worker and drops its result, so a count is shown
 * only for the query and text it started with. ResumeCount restarts a count dropped by a text
 * change once the document's update is over.
 */
#include "ViewSearch.h"

#include <new>
#include <utility>

TViewSearch::TViewSearch(TRichEdit& view) : view_(view) {
    // The hook runs before the lines change, so the worker reading the store is joined first;
    // textChanged_ lets ResumeCount count the new text later.
    view_.Document().OnTextChanging = [this] {
        StopCount();
        lastMatch_.reset();
        textChanged_ = true;
    };
}

TViewSearch::~TViewSearch() {
    // Unhooked first, so the document cannot call back into this object while it is destroyed; the
    // join keeps the worker from outliving the members it uses.
    view_.Document().OnTextChanging = nullptr;
    StopCount();
}

void TViewSearch::SetQuery(const String& text, TSearchOptions options) {
    StopCount();
    text_ = text;
    options_ = options;
    error_.clear();
    pattern_.reset();
    lastMatch_.reset();
    try {
        // A pattern that does not compile leaves pattern_ null, so FindNext, FindPrevious and
        // MatchesInLine find nothing and no count starts.
        pattern_ = std::make_shared<const TSearchPattern>(text, options);
    } catch (const ESearchError& e) {
        error_ = e.Message();
        return;
    }
    // The text may have changed since the last query without a new count
    // being asked for: the count starts here, for this text.
    StartCount();
}

String TViewSearch::Error() const {
    // An error from compiling or finding comes before the worker's error.
    if (!error_.empty()) return error_;
    std::lock_guard<std::mutex> lock(mutex_);
    return countError_;
}

void TViewSearch::StopCount() {
    if (worker_.joinable()) {
        // CountMatchesByBlock polls cancel_; it is cleared only after the join, so the next worker
        // starts uncancelled.
        cancel_ = true;
        worker_.join();
    }
    cancel_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    counting_ = false;
    count_.reset();
    countError_.clear();
    // About lines that are no longer shown.
    unreadLinesToReport_ = false;
}

void TViewSearch::ResumeCount() {
    if (textChanged_ && !view_.Document().Updating()) StartCount();
}

void TViewSearch::StartCount() {
    textChanged_ = false;
    // An invalid or empty pattern starts no worker: counting_ stays false and Count stays empty.
    if (!pattern_ || pattern_->Empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        counting_ = true;
    }
    // The lambda holds its own shared_ptr to the pattern, so SetQuery can replace pattern_ while
    // it runs; the store is held by reference, so a text change must join the worker first.
    worker_ = std::thread([this, pattern = pattern_, &store = view_.Document().Store()] {
        std::optional<TMatchCount> count;
        String error;
        try {
            count = CountMatchesByBlock(*pattern, store, &cancel_);
        } catch (const ESearchError& e) {
            error = e.Message();
        } catch (const std::bad_alloc&) {
            error = u"Out of memory.";
        } catch (...) {
            error = u"The matches could not be counted.";
        }
        std::lock_guard<std::mutex> lock(mutex_);
        counting_ = false;
        // A cancelled count is incomplete: it is never handed over.
        if (!cancel_) {
            unreadLinesToReport_ = count && count->Unreadable;
            count_ = std::move(count);
            countError_ = std::move(error);
        }
    });
}

std::optional<std::uint64_t> TViewSearch::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!count_) return std::nullopt;
    return count_->Total;
}

bool TViewSearch::Counting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counting_;
}

void TViewSearch::WaitForCount() {
    if (worker_.joinable()) worker_.join();
    ReportUnreadLines();
}

void TViewSearch::ReportUnreadLines() {
    bool report;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        report = std::exchange(unreadLinesToReport_, false);
    }
    // NoteChanged runs here on the calling thread, not on the worker; the exchange makes each
    // finished count report at most once.
    if (report && view_.Document().Store().File()) view_.Document().Store().File()->NoteChanged();
}

bool TViewSearch::SelectionIsLastMatch() const {
    if (!lastMatch_) return false;
    const TRichTextDocument& document = view_.Document();
    // The selection counts as the last match only while it covers exactly that match's line,
    // column and length; a selection moved by hand ends both the numbering and the empty-match
    // guard.
    return document.SelStart() == document.LinePosition(lastMatch_->Line) + lastMatch_->Column &&
           document.SelLength() == lastMatch_->Length;
}

std::optional<std::uint64_t> TViewSearch::CurrentNumber() const {
    if (!pattern_ || !SelectionIsLastMatch()) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!count_) return std::nullopt;
    // MatchesBefore counts the matches before the last match's position, and adding 1 makes the
    // number 1-based: two earlier matches give 3.
    return MatchesBefore(*pattern_, view_.Document().Store(), *count_, lastMatch_->Line, lastMatch_->Column) + 1;
}

TTextMatch TViewSearch::Select(const TTextMatch& match) {
    if (!match.Found()) return match;
    lastMatch_ = match;
    TRichTextDocument& document = view_.Document();
    document.SetSelStart(document.LinePosition(match.Line) + match.Column);
    document.SetSelLength(match.Length);
    return match;
}

namespace {

// The line and column of a view position; the end of the text is the end of
// its last line.
void LineAndColumn(const TRichTextDocument& document, TTextPosition pos, int& line, int& column) {
    const int count = document.Store().Count();
    line = document.LineAtPosition(pos);
    if (line >= count) {
        line = count - 1;
        column = document.Store().Length(line);
        return;
    }
    column = static_cast<int>(pos - document.LinePosition(line));
}

}  // namespace

TTextMatch TViewSearch::FindNext() {
    const TRichTextDocument& document = view_.Document();
    if (!pattern_ || document.Store().Count() == 0) return {};
    // From the end of the selection; an empty match where the last empty
    // match was would be found again and again.
    const bool again = SelectionIsLastMatch();
    // An empty match already selected must not be found again at the same place, or F3 would never
    // advance.
    const bool allowEmpty = !(again && lastMatch_->Length == 0);
    int line, column;
    // Searching from the selection's end keeps a selected match from being found again.
    LineAndColumn(document, document.SelStart() + document.SelLength(), line, column);
    try {
        return Select(FindForward(*pattern_, document.Store(), line, column, allowEmpty));
    } catch (const ESearchError& e) {
        error_ = e.Message();
        return {};
    }
}

TTextMatch TViewSearch::FindPrevious() {
    const TRichTextDocument& document = view_.Document();
    if (!pattern_ || document.Store().Count() == 0) return {};
    int line, column;
    LineAndColumn(document, document.SelStart(), line, column);
    try {
        return Select(FindBackward(*pattern_, document.Store(), line, column));
    } catch (const ESearchError& e) {
        error_ = e.Message();
        return {};
    }
}

void TViewSearch::MatchesInLine(int line, int from, int to, std::vector<std::pair<int, int>>& ranges) const {
    ranges.clear();
    // After a compile or find error, no matches are painted.
    if (!pattern_ || pattern_->Empty() || !error_.empty()) return;
    const TLineStore& store = view_.Document().Store();
    if (line < 0 || line >= store.Count()) return;
    TLineMatcher matcher(*pattern_);
    std::string buffer;
    const TLineText text = store.LineUtf8(line, buffer);
    std::size_t at = 0, begin, end;
    bool notEmpty = false;
    try {
        while (matcher.Next(text.Bytes, at, notEmpty, begin, end)) {
            // In an ASCII line a byte offset is the column; otherwise UnitsInBytes turns byte
            // offsets into UTF-16 code units.
            const auto column = static_cast<int>(text.Ascii ? begin : UnitsInBytes(text.Bytes, begin));
            // Matches come in order, so once one starts at or after To, no later one falls in the
            // range.
            if (column >= to) break;
            const auto length = static_cast<int>(text.Ascii ? end - begin : UnitsInBytes(text.Bytes.substr(begin), end - begin));
            // Only non-empty matches that overlap [From, To) are kept, as column and length pairs.
            if (column + length > from && length > 0) ranges.emplace_back(column, length);
            // After an empty match, the next one may not be empty at the same offset, so the loop
            // always moves on.
            notEmpty = end == begin;
            at = end;
        }
    } catch (const ESearchError&) {
        // Painting shows what was found; the bar reports the error when searching.
    }
}
