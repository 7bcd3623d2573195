#include "form1.h"
#include "shotprograms.h"

// The traverse is adjusted into its report only; the window keeps the
// files chosen and an angle converted.  Help shows an input file's layout.
void shots::shootSorvant(Camera& camera)
{
    sorvant::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.chooseFiles(&form, "Command1", "traverse.txt", "Command2", "sorvant-report.raf");
    camera.click(&form, "Command3");  // Start
    camera.type(&form, "Text1", "35.2837");
    camera.click(&form, "Command7");  // Convert D.mmsss-->D.dddd
    camera.shoot(&form, "sorvant-main");
    camera.click(&form, "Command6");  // Help
    camera.shoot(form.form2(), "sorvant-help");
}
