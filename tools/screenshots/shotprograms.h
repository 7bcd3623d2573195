// One function per program: it builds the program's windows with the
// camera's dialogs, runs a worked example as a student would, and takes
// the main window and the window that shows the result.
#pragma once

#include "shotcamera.h"

namespace shots {

void shootBrumak(Camera& camera);
void shootSorvant(Camera& camera);
void shootHobrin(Camera& camera);
void shootQuandel(Camera& camera);
void shootTamrik(Camera& camera);
void shootKastel(Camera& camera);
void shootFendric(Camera& camera);
void shootGavesh(Camera& camera);
void shootDorvel(Camera& camera);
void shootLirond(Camera& camera);
void shootPelorin(Camera& camera);
void shootVestral(Camera& camera);

}  // namespace shots
