// A rectangular grid of ints with checked access.
#include "save/int_grid.h"

#include <algorithm>
#include <stdexcept>

namespace save {

// The value count uses the clamped members, which are declared before values_ and so initialized
// first: (-1, 2) gives 0 rows and no values.
IntGrid::IntGrid(int rows, int cols)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)),
      values_(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), 0) {}

int& IntGrid::at(int row, int col) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw std::out_of_range("IntGrid::at");
    // Row-major: with 2 columns, (3, 1) is index 3 * 2 + 1 = 7.
    return values_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
}

int IntGrid::at(int row, int col) const {
    return const_cast<IntGrid*>(this)->at(row, col);
}

} // namespace save
