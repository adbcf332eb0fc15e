# Twin of while_sum.vek: 3,000,000 passes of an integer while loop.
s = 0
i = 0
while i < 3000000:
    s = s + i * 2 % 7
    i = i + 1
print(s)
