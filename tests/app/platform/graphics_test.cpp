// Tests of graphics.
