// Tests of png_write.
