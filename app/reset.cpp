// The simulation reset: lengths, clock, angle record, zoom and trail back to their start.
#include "platform/graphics.h"
#include "app/program.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/ecran.h"
#include "render/trail.h"

void reset(double& t, double& teta, double& tetamin, double& tetamax) {
    init_calcule();
    t = 0;
    teta = 0;
    clear_range(tetamin, tetamax);
    // A vertical rocker spans 0.4 of half the screen height, whatever N is; the half height is
    // an integer division (349 gives 174).
    const int h = getmaxy() / 2;
    zoom = static_cast<double>(h) / l3 / asp * 0.4;
    TrailI.Reset();
}
