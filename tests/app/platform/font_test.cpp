// Tests of font.
