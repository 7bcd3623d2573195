#include "fitnesswindow.h"
#include "form1.h"
#include "shotprograms.h"

// The window as it opens, with the parabola whose maximum is searched;
// then four chromosomes initialized and every operator of a generation run
// three times over: the columns of the last generation; then the same run
// on to twenty generations, and its best and mean y per generation.
void shots::shootVestral(Camera& camera)
{
    // A fixed seed: the same population in every picture.
    shell::ClockSeededRandom random(1);
    vestral::Form1 form(camera.dialogs(), random);
    camera.open(&form);
    camera.shoot(&form, "vestral-main");
    camera.chooseFile(&form, "Command2", camera.scratch("vestral-report.raf"));
    camera.type(&form, "Text15", "Yes");
    camera.type(&form, "Text1", "4");
    camera.click(&form, "Command3");  // Initialize
    camera.type(&form, "Text8", "0.001");
    for (int generation = 0; generation < 3; ++generation) {
        camera.click(&form, "Command7");  // All operations
    }
    camera.shoot(&form, "vestral-result");
    for (int generation = 3; generation < 20; ++generation) {
        camera.click(&form, "Command7");
    }
    camera.click(&form, "ShowFitness");
    camera.open(form.fitnessWindow());
    camera.shoot(form.fitnessWindow(), "vestral-fitness");
}
