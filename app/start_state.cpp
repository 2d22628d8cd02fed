// The program's start state: each module restores its own globals and statics; this is the
// one list of them.
#include "app/start_state.h"

#include "platform/backend.h"
#include "platform/graphics.h"
#include "app/program_options.h"
#include "model/mecanism.h"
#include "model/pozitie.h"
#include "render/calcule.h"
#include "render/ecran.h"
#include "render/linkage_scene.h"
#include "render/panou.h"
#include "render/trail.h"

void restore_start_state() {
    restore_graphics_state();
    if (backend().restart != nullptr) backend().restart();
    restore_parameters();
    clear_range(tetamin, tetamax);
    restore_view();
    TrailI.Reset();
    restore_calcule_state();
    restore_scene_state();
    restore_panel();
    program_settings = ProgramSettings{};
    restore_typed_keys();
}
