#include "form3.h"

namespace quandel {

namespace {

PagedGridSpec form3Spec()
{
    PagedGridSpec spec;
    spec.objectName = "Form3";
    spec.caption = "Display Results";
    spec.gridCaption = "Solution Results";
    spec.observationView = "Codes+ElvDiff+Residual";
    spec.pointView = "Name+Elev+Std+Residual";
    return spec;
}

}  // namespace

Form3::Form3(const ProgramState& state, QWidget* parent) : PagedGrid(form3Spec(), parent), state_(state) {}

const ViewColumns& Form3::columns(PageView view) const
{
    return ResultViewColumns(view);
}

std::optional<std::int32_t> Form3::tableCount(PageView view) const
{
    if (!state_.processed()) {
        return std::nullopt;
    }
    return TableCount(state_.results->job, view);
}

RowTexts Form3::rowTexts(PageView view, std::int32_t entry) const
{
    return view == PageView::Observations ? ResultObservationRow(*state_.results, entry)
                                          : ResultPointRow(*state_.results, entry);
}

}  // namespace quandel
