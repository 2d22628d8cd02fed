// Placeholder, replaced by the application shell.
