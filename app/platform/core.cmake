# Backend-independent core and scripted backend.
