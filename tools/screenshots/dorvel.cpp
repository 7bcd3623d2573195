#include "form1.h"
#include "shotprograms.h"

// The square root of 7 from the window's own start values: every Newton
// correction in the log, the root and its check.
void shots::shootDorvel(Camera& camera)
{
    dorvel::Form1 form(camera.dialogs());
    camera.open(&form);
    camera.shoot(&form, "dorvel-main");
    camera.click(&form, "Command2");  // Run Get Root
    camera.shoot(&form, "dorvel-result");
}
