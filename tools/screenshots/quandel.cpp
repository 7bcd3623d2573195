#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "shotprograms.h"
#include "statisticswindow.h"

// The levelling net of the Help window (five points, eight observed
// differences) read and adjusted: the solution figures in the main
// window, the network plotted, the results paged, the job paged for edits.
// Then the network with a blunder and its statistics: the global test
// rejected and the blundered course named the first suspect.
void shots::shootQuandel(Camera& camera)
{
    // A processing job draws nothing; a fixed seed keeps it so regardless.
    shell::ClockSeededRandom random(1);
    quandel::Form1 form(camera.dialogs(), random);
    camera.open(&form);
    camera.chooseFiles(&form, "Command1", "help-sample.txt", "Command2", "quandel-report.txt");
    camera.click(&form, "Command3");  // Data Input
    camera.click(&form, "Command4");  // Process Data
    camera.shoot(&form, "quandel-main");

    camera.click(&form, "Command7");  // Output Results: the plot window
    camera.click(form.form4(), "Command5");  // Plot All Points-Lines
    camera.shoot(form.form4(), "quandel-plot");

    camera.click(&form, "Command6");  // View Results
    camera.click(form.form3(), "Command6");  // Name+Elev+Std+Residual
    camera.shoot(form.form3(), "quandel-results");

    camera.click(&form, "Command11");  // View/edit Input Data
    camera.click(form.form2(), "Command5");  // Codes+El.Diff+st.Er+Dist
    camera.shoot(form.form2(), "quandel-input");

    quandel::Form1 blunder(camera.dialogs(), random);
    camera.open(&blunder);
    camera.chooseFiles(&blunder, "Command1", "blunder.txt", "Command2", "blunder-report.txt");
    camera.click(&blunder, "Command3");   // Data Input
    camera.click(&blunder, "Command4");   // Process Data
    camera.click(&blunder, "Command13");  // Statistics
    camera.shoot(blunder.statisticsWindow(), "quandel-statistics");
}
