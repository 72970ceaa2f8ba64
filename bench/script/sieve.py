# The same sieve as sieve.bs, loop for loop.
N = 10000000
flags = [True] * (N + 1)
i = 2
while i * i <= N:
    if flags[i]:
        j = i * i
        while j <= N:
            flags[j] = False
            j += i
    i += 1
count = 0
for i in range(2, N + 1):
    if flags[i]:
        count += 1
print(count)
