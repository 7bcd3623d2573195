// The results window: the residuals of the observations and the adjusted
// elevations of the points of the last completed adjustment, read-only, in
// pages of thirty rows.
#pragma once

#include "pagedgrid.h"
#include "state.h"

namespace quandel {

class Form3 : public PagedGrid {
    Q_OBJECT
public:
    Form3(const ProgramState& state, QWidget* parent);

protected:
    const ViewColumns& columns(PageView view) const override;
    // Nothing while the processed flag is clear: the view buttons and the
    // page commands then hide every data row.
    std::optional<std::int32_t> tableCount(PageView view) const override;
    RowTexts rowTexts(PageView view, std::int32_t entry) const override;

private:
    const ProgramState& state_;
};

}  // namespace quandel
