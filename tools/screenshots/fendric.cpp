#include "form1.h"
#include "shotprograms.h"

// The first angles of the example file read, their orientation matrix
// calculated; Help explains both directions in a print window.
void shots::shootFendric(Camera& camera)
{
    fendric::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command1", "angles.txt", "Command2", "fendric-report.txt");
    camera.shoot(&form, "fendric-main");
    camera.click(&form, "Command8");  // Enter w-f-k Data
    camera.click(&form, "Command3");  // Calculate O-Matrix
    camera.shoot(&form, "fendric-result");
    camera.click(&form, "Command7");  // Help
    camera.shoot(form.form2(), "fendric-help");
}
