# Twin of int64_array.vek: a 200,000-element array, every element stored once, held to the end;
# prints its size and last element.
a = [0] * 200000
for i in range(0, 200000):
    a[i] = i % 256
print(len(a), a[199999])
