# Tests of the core and the scripted backend.
