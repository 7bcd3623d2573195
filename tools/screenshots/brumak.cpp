#include "form1.h"
#include "shotprograms.h"

// The statistics of the sample's three series fill the main window; Help
// shows the sample input in a print window.
void shots::shootBrumak(Camera& camera)
{
    brumak::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command1", "sample.txt", "Command2", "brumak-report.txt");
    camera.click(&form, "Command3");  // Start
    camera.shoot(&form, "brumak-main");
    camera.click(&form, "Command6");  // Help
    camera.shoot(form.form2(), "brumak-help");
}
