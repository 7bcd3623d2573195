#include "form1.h"
#include "shotprograms.h"

// Eleven values of mean 1000 and standard deviation 2.5, listed with their
// extremes, median and spread in the print window.
void shots::shootLirond(Camera& camera)
{
    // A fixed seed: the same values in every picture.
    shell::ClockSeededRandom random(1);
    lirond::Form1 form(camera.dialogs(), random);
    camera.open(&form);
    camera.type(&form, "Text4", "11");
    camera.type(&form, "Text5", "2.5");
    camera.type(&form, "Text1", "1000");
    camera.chooseFile(&form, "Command4", camera.scratch("lirond-report.txt"));
    camera.shoot(&form, "lirond-main");
    camera.click(&form, "Command1");  // Start
    camera.shoot(form.form2(), "lirond-result");
}
