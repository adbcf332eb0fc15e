# Twin of array_sum.vek: fill a 200,000-element array by index, then sum it.
a = [0] * 200000
for i in range(0, 200000):
    a[i] = i
total = 0
for i in range(0, 200000):
    total = total + a[i]
print(total)
