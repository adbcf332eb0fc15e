-- Twin of while_sum.vek: 3,000,000 passes of an integer while loop.
local s = 0
local i = 0
while i < 3000000 do
    s = s + i * 2 % 7
    i = i + 1
end
print(s)
