// Tests of backend_scripted.
