#include "form1.h"
#include "shotprograms.h"

// The small problem solved by explicit matrix algebra: every matrix of the
// solution in the results window.
void shots::shootHobrin(Camera& camera)
{
    hobrin::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command4", "small.txt", "Command5", "hobrin-report.txt");
    camera.shoot(&form, "hobrin-main");
    camera.click(&form, "Command1");  // Start matrix algebra
    camera.shoot(form.form2(), "hobrin-result");
}
