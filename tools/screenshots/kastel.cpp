#include "form1.h"
#include "shotprograms.h"

// The image pair of the example: the stations as read, then the epipolar
// angles, the three rotation matrices and the last point's coordinates.
void shots::shootKastel(Camera& camera)
{
    kastel::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command3", "pair.txt", "Command5", "kastel-report.txt");
    camera.shoot(&form, "kastel-main");
    camera.click(&form, "Command1");  // Compute
    camera.shoot(&form, "kastel-result");
}
