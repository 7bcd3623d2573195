#include "form2.h"

#include "error.h"
#include "typedboxes.h"

namespace quandel {

namespace {

PagedGridSpec form2Spec()
{
    PagedGridSpec spec;
    spec.objectName = "Form2";
    spec.caption = "Enter/View/Edit/Save Input Data";
    spec.gridCaption = "Display/Edit Data";
    spec.observationView = "Codes+El.Diff+st.Er+Dist";
    spec.pointView = "Name+Elevation+Std.Err";
    return spec;
}

}  // namespace

const QString kStalePageMessage =
    "The job has been read again or simulated since this page was shown, so its boxes no longer show the job. "
    "Nothing was stored; choose the view again to edit the job as it is now.";

Form2::Form2(ProgramState& state, shell::Dialogs& dialogs, QWidget* parent)
    : PagedGrid(form2Spec(), parent), state_(state), dialogs_(dialogs)
{
    QPushButton* save = addCommand("Command3", "Save-Edited");
    connect(save, &QPushButton::clicked, this, &Form2::saveEdited);
}

const ViewColumns& Form2::columns(PageView view) const
{
    return InputViewColumns(view);
}

std::optional<std::int32_t> Form2::tableCount(PageView view) const
{
    return TableCount(state_.job, view);
}

RowTexts Form2::rowTexts(PageView view, std::int32_t entry) const
{
    return view == PageView::Observations ? InputObservationRow(state_.job, entry) : InputPointRow(state_.job, entry);
}

bool Form2::editable(PageView view, std::int32_t entry, std::size_t column) const
{
    return IsStoredColumn(state_.job, view, entry, column);
}

void Form2::pageFilled()
{
    shownRevision_ = state_.jobRevision;
}

// Every box of the page goes into the entry it shows, or, when one of them
// holds no number, none does.  Boxes filled from a job that has since been
// replaced show no entry of the job held now, so they are not stored.
void Form2::saveEdited()
{
    if (page_.view() == PageView::None) {
        return;
    }
    if (shownRevision_ != state_.jobRevision) {
        dialogs_.message(this, kStalePageMessage);
        return;
    }
    try {
        if (page_.view() == PageView::Observations) {
            StoreObservationRows(state_.job, page_, typedRows());
        } else {
            StorePointRows(state_.job, page_, typedRows());
        }
    } catch (const shell::Error& e) {
        // A box that holds no number: the student is taken to it.
        shell::showError(dialogs_, this, e);
    }
}

}  // namespace quandel
