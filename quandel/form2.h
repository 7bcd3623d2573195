// The input window: the observation table and the point table of the job
// in pages of thirty rows, edited in place and stored back into the job by
// Save-Edited.
#pragma once

#include "dialogs.h"
#include "pagedgrid.h"
#include "state.h"

namespace quandel {

// Shown by Save-Edited when the job was read again or simulated after the
// page was filled.
extern const QString kStalePageMessage;

class Form2 : public PagedGrid {
    Q_OBJECT
public:
    Form2(ProgramState& state, shell::Dialogs& dialogs, QWidget* parent);

protected:
    const ViewColumns& columns(PageView view) const override;
    std::optional<std::int32_t> tableCount(PageView view) const override;
    RowTexts rowTexts(PageView view, std::int32_t entry) const override;
    bool editable(PageView view, std::int32_t entry, std::size_t column) const override;
    void pageFilled() override;

private:
    // Command3 "Save-Edited": StoreObservationRows or StorePointRows.
    void saveEdited();

    ProgramState& state_;
    shell::Dialogs& dialogs_;
    // The job revision that the rows of the page show.
    std::uint64_t shownRevision_ = 0;
};

}  // namespace quandel
