// Positions in a list of lines whose lengths are known one by one: the code
// units before every kStep-th line, summed on demand and forgotten from a
// changed line on, so that a position costs a sample and at most kStep
// lengths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TUnitSamples {
public:
    static constexpr int kStep = 64;

    void Swap(TUnitSamples& other) noexcept { samples_.swap(other.samples_); }
    void Clear() { samples_.clear(); }
    // Line `line` changed, or lines were inserted or deleted there: the
    // sample of a block stays valid while the block starts at or before it.
    void ForgetFrom(int line) {
        const std::size_t keep = static_cast<std::size_t>(line) / kStep + 1;
        if (samples_.size() > keep) samples_.resize(keep);
    }

    // Code units in lines 0 .. line-1 of `lines` (line may be lines.Count()).
    template <class TLines>
    std::uint64_t UnitsBefore(const TLines& lines, int line) {
        const std::size_t sample = static_cast<std::size_t>(line) / kStep;
        Extend(lines, sample);
        std::uint64_t units = samples_[sample];
        for (int j = static_cast<int>(sample * kStep); j < line; ++j) units += static_cast<std::uint64_t>(lines.Length(j));
        return units;
    }

    // The largest line <= lines.Count() whose UnitsBefore(line) + line (each
    // line counted with one break) is at most pos.
    template <class TLines>
    int LineAtPosition(const TLines& lines, std::uint64_t pos) {
        const std::size_t lastSample = static_cast<std::size_t>(lines.Count()) / kStep;
        Extend(lines, lastSample);
        auto samplePosition = [&](std::size_t k) { return samples_[k] + k * kStep; };
        // The last sample at or before pos, then line by line.
        std::size_t lo = 0, hi = lastSample + 1;
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            (samplePosition(mid) <= pos ? lo : hi) = mid;
        }
        int line = static_cast<int>(lo * kStep);
        std::uint64_t at = samplePosition(lo);
        while (line < lines.Count()) {
            const std::uint64_t next = at + static_cast<std::uint64_t>(lines.Length(line)) + 1;
            if (next > pos) break;
            at = next;
            ++line;
        }
        return line;
    }

    std::size_t MemoryUsed() const { return samples_.capacity() * sizeof(std::uint64_t); }

private:
    template <class TLines>
    void Extend(const TLines& lines, std::size_t sample) {
        if (samples_.empty()) samples_.push_back(0);
        while (samples_.size() <= sample) {
            const int from = static_cast<int>((samples_.size() - 1) * kStep);
            const int to = std::min(from + kStep, lines.Count());
            std::uint64_t units = samples_.back();
            for (int j = from; j < to; ++j) units += static_cast<std::uint64_t>(lines.Length(j));
            samples_.push_back(units);
        }
    }

    std::vector<std::uint64_t> samples_;  // samples_[k]: code units before line k * kStep
};
