// A rectangular grid of ints, row by row: the shape of the shop's ownership grids.
#pragma once

#include <memory>
#include <vector>

namespace save {

// The shop keeps its live grids behind shared pointers, and a Player_Data_Items made from them
// holds the same pointers, so saving never copies a grid and the shop sees what gets written.
class IntGrid {
public:
    // A negative count makes an empty dimension rather than a failure.
    IntGrid(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Throws std::out_of_range outside the grid.
    int& at(int row, int col);
    int at(int row, int col) const;
    // Row 0 column 0, row 0 column 1, row 1 column 0, ...: the order of the save files too.
    const std::vector<int>& values() const { return values_; }

    bool operator==(const IntGrid&) const = default;

private:
    int rows_;
    int cols_;
    std::vector<int> values_;
};

using IntGridRef = std::shared_ptr<IntGrid>;

} // namespace save
