/*
 * Gives the shared filter settings their start-up values and creates the routine table the first
 * time Shell() is called.
 */
#include "filters/FilterShell.h"

uint8_t SharpColorSpace = 0;
QString SharpChannels = QStringLiteral("RGB");
double ContourRadius = 0.6;
int ContourThreshold = 0;
bool ContourByColour = false;
int EdgeProtectThreshold = 25;
double DeNoiseStrength = 1.2;

namespace filters {

TShellRoutines& Shell() {
  static TShellRoutines s;
  return s;
}

}  // namespace filters
