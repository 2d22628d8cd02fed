// Placeholder, replaced by the program entry.
