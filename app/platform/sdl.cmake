# SDL2 window and terminal backend.
