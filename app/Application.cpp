// application wiring (filled in below)
