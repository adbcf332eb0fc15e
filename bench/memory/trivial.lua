-- Twin of trivial.vek: the interpreter's own peak, subtracted from the others.
print(0)
