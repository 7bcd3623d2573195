#include "form1.h"
#include "shotprograms.h"

// The sample's affine transformation by generalized least squares: the
// print window holds every iteration and the adjusted values.
void shots::shootTamrik(Camera& camera)
{
    tamrik::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command1", "sample.txt", "Command2", "tamrik-report.raf");
    camera.click(&form, "Command3");  // Start: reads the data
    camera.shoot(&form, "tamrik-main");
    camera.click(&form, "Command8");  // Generalized LS
    camera.shoot(form.form2(), "tamrik-result");
}
