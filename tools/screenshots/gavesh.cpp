#include "form1.h"
#include "shotprograms.h"

// The probability below 1.96 standard deviations, and the value below
// which 1 % of a standard normal population lies.
void shots::shootGavesh(Camera& camera)
{
    gavesh::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.shoot(&form, "gavesh-main");
    camera.type(&form, "Text1(0)", "1.96");
    camera.type(&form, "Text1(1)", "0");
    camera.type(&form, "Text1(2)", "1");
    camera.click(&form, "Command2");  // Run Get P
    camera.type(&form, "Text2(0)", "0.01");
    camera.type(&form, "Text2(1)", "0");
    camera.type(&form, "Text2(2)", "1");
    camera.click(&form, "Command4");  // Run Get X
    camera.shoot(&form, "gavesh-result");
}
