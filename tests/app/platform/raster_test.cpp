// Tests of raster.
