// Tests of console.
