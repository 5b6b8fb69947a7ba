#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "anvil/record_io.h"

namespace kestrin::anvil {

// Tables move in pieces of about this size: large enough that a read or write costs little per
// record, small beside the memory of a run.
inline constexpr std::size_t TablePieceBytes = 256 * 1024;

// Reads a table of records one after the other, a large piece at a time: the tables of an
// archive of many entries take a few large reads and are never held whole. The table lies inside
// the file; one cut short since is a Read FileError.
template <ForgeRecord Record>
class TableReader {
public:
    TableReader(FileStream& file, int64_t offset, int32_t count) : file_(file), offset_(offset), left_(count) {}

    // The next record; there must be one.
    Record& Next() {
        if (next_ == piece_.size()) ReadPiece();
        return piece_[next_++];
    }

private:
    static constexpr std::size_t PieceRecords = std::max<std::size_t>(1, TablePieceBytes / sizeof(Record));

    void ReadPiece() {
        piece_.resize(std::min<std::size_t>(PieceRecords, static_cast<std::size_t>(left_)));
        const auto bytes = static_cast<int64_t>(piece_.size() * sizeof(Record));
        file_.SetPosition(offset_);
        file_.ReadExact(piece_.data(), bytes);
        offset_ += bytes;
        left_ -= static_cast<int32_t>(piece_.size());
        next_ = 0;
    }

    FileStream& file_;
    int64_t offset_;
    int32_t left_;
    std::vector<Record> piece_;
    std::size_t next_ = 0;
};

// Rewrites a table of the source into the same place of the output, a piece at a time, each
// record changed by `change(record, index)` on the way.
template <ForgeRecord Record, typename Change>
void RewriteTable(FileStream& source, FileStream& output, int64_t offset, int32_t count, Change change) {
    TableReader<Record> table(source, offset, count);
    std::vector<Record> piece;
    piece.reserve(TablePieceBytes / sizeof(Record) + 1);
    output.SetPosition(offset);
    const auto writePiece = [&] {
        output.WriteExact(piece.data(), static_cast<int64_t>(piece.size() * sizeof(Record)));
        piece.clear();
    };
    for (int32_t i = 0; i < count; ++i) {
        piece.push_back(table.Next());
        change(piece.back(), i);
        if (piece.size() * sizeof(Record) >= TablePieceBytes) writePiece();
    }
    writePiece();
}

}  // namespace kestrin::anvil
