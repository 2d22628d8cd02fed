// The selected backend.
#include "platform/backend.h"

namespace {
const Backend* selected = nullptr;
}

// Keeps only the pointer, so the table must outlive its use; nullptr brings back the template.
void use_backend(const Backend* b) {
    selected = b;
}

const Backend& backend() {
    return selected != nullptr ? *selected : template_backend();
}
