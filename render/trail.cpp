// Placeholder, replaced by the rendering code.
